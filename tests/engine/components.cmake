# Components of the tests' own, each in a folder of its own under the one name the engine method
# loads. Tests and fuzz targets point the loader at these folders.
include_guard(GLOBAL)
set(VEXMORA_TEST_COMPONENTS ${CMAKE_BINARY_DIR}/test-components CACHE INTERNAL "")
set(VEXMORA_TEST_COMPONENT_KINDS idle lower_case no_export hostile marker rogue CACHE INTERNAL "")
foreach(kind ${VEXMORA_TEST_COMPONENT_KINDS})
    vexmora_engine_component(vexmora_test_component_${kind}
        ${CMAKE_CURRENT_LIST_DIR}/${kind}_component.cpp)
    set_target_properties(vexmora_test_component_${kind} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${VEXMORA_TEST_COMPONENTS}/${kind})
endforeach()

# Lets a program built here find the components and the engine helper.
function(vexmora_uses_test_components target)
    target_compile_definitions(${target} PRIVATE
        VEXMORA_TEST_COMPONENTS="${VEXMORA_TEST_COMPONENTS}")
    foreach(kind ${VEXMORA_TEST_COMPONENT_KINDS})
        add_dependencies(${target} vexmora_test_component_${kind})
    endforeach()
    add_dependencies(${target} vexmora_engine_component vexmora-engine-host)
endfunction()
