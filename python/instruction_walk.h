// vexmora.instructions(): the instructions of methods 2 and 3 as Python objects.
#pragma once

#include <pybind11/pybind11.h>

// Adds instructions() and its Instruction type to the module.
void AddInstructions(pybind11::module_& m);
