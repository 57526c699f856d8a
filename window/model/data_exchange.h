// Copying values between the controls and the window state, with range checks. A failed read
// or check shows a message, puts the focus on the control and returns false; the caller stops
// the exchange there, so the fields after it keep their previous values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "box_text.h"
#include "window_host.h"

namespace vexmora {

struct DataExchange {
    WindowHost& host;
    bool saveAndValidate; // true: controls to state; false: state to controls
};

// The caption of the exchange's messages.
inline constexpr const char* ExchangeMessageCaption = "Vexmora";

bool DDX_Text(DataExchange& dx, int id, std::string& value);
// A large box. `shownVersion` is the version of `value` that the box last agreed with.
bool DDX_Text(DataExchange& dx, int id, BoxText& value, uint64_t& shownVersion);
// A decimal integer; text that is not one fails and leaves `value` as it was.
bool DDX_Text(DataExchange& dx, int id, int& value);
// 0 or 1.
bool DDX_Check(DataExchange& dx, int id, int& value);
// Checks only when reading the controls.
bool DDV_MinMaxInt(DataExchange& dx, int id, int value, int minValue, int maxValue);

// Reads an optionally signed decimal integer surrounded by blanks; false when the text holds
// anything else or the value does not fit an int.
bool ParseExchangeInt(std::string_view text, int& value);

} // namespace vexmora
