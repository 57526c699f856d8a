/*
 * Moves one value per call between a control and the window state, in the direction set by
 * dx.saveAndValidate: true reads the control, false writes it. Reads that can fail go through
 * Fail, which shows a message, focuses the control and returns false. The large-box overload
 * compares versions so that text is copied only when a side has changed, and it can lend the text
 * to the control instead of copying it.
 */
#include "data_exchange.h"

#include "ascii.h"

#include <climits>
#include <cstdio>

namespace vexmora {

namespace {

bool Fail(DataExchange& dx, int id, const std::string& message) {
    dx.host.ShowMessage(message, ExchangeMessageCaption);
    dx.host.SetFocusTo(id, true);
    return false;
}

} // namespace

bool ParseExchangeInt(std::string_view text, int& value) {
    size_t i = 0;
    while (i < text.size() && IsAsciiBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t firstDigit = i;
    long long magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        magnitude = magnitude * 10 + (text[i++] - '0');
        // Stops once the magnitude passes INT_MAX + 1, which also keeps the long long from
        // overflowing. INT_MAX + 1 itself passes, so "-2147483648" parses, and "2147483648" is
        // refused at the range check below.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (i == firstDigit)
        return false;
    while (i < text.size() && IsAsciiBlank(text[i]))
        ++i;
    if (i != text.size())
        return false;
    const long long result = negative ? -magnitude : magnitude;
    if (result > INT_MAX)
        return false;
    // `value` is written only here, so every failing text leaves it as it was.
    value = static_cast<int>(result);
    return true;
}

bool DDX_Text(DataExchange& dx, int id, std::string& value) {
    if (dx.saveAndValidate)
        value = dx.host.GetControlText(id);
    else
        dx.host.SetControlText(id, value);
    return true;
}

bool DDX_Text(DataExchange& dx, int id, BoxText& value, uint64_t& shownVersion) {
    // Agreed means the state has not been written since the last exchange and the host reports no
    // change in the control.
    const bool agreed = value.Version() == shownVersion && !dx.host.ControlTextChanged(id);
    WindowHost& host = dx.host;
    auto fetch = [&host, id] { return host.GetControlText(id); };
    if (!agreed && dx.saveAndValidate) {
        value = host.GetControlText(id);
    } else if (!agreed) {
        // Lend reclaims the text first. If the host adopts it, the state keeps only a fetch that
        // re-reads the control; the fetch holds `host` by reference, so the host must outlive the
        // lent text.
        if (host.AdoptControlText(id, value.Lend()))
            value.Lent(fetch);
        else
            host.SetControlText(id, value.Text());
    } else if (!dx.saveAndValidate && !value.IsLent() && host.HoldsControlText(id)) {
        // Read back for a command, and still shown unchanged: one copy is enough.
        value.Lent(fetch);
    }
    // Lending leaves the version as it is, so after any branch the next call finds both sides
    // agreed.
    shownVersion = value.Version();
    return true;
}

bool DDX_Text(DataExchange& dx, int id, int& value) {
    if (!dx.saveAndValidate) {
        dx.host.SetControlText(id, std::to_string(value));
        return true;
    }
    if (!ParseExchangeInt(dx.host.GetControlText(id), value))
        return Fail(dx, id, "Please enter an integer.");
    return true;
}

bool DDX_Check(DataExchange& dx, int id, int& value) {
    if (dx.saveAndValidate)
        value = dx.host.IsChecked(id) ? 1 : 0;
    else
        dx.host.SetChecked(id, value != 0);
    return true;
}

bool DDV_MinMaxInt(DataExchange& dx, int id, int value, int minValue, int maxValue) {
    if (!dx.saveAndValidate || (value >= minValue && value <= maxValue))
        return true;
    // 96 bytes are enough: the fixed text is 38 characters and each %d is at most 11, which makes
    // 60 plus the terminator.
    char message[96];
    std::snprintf(message, sizeof message, "Please enter an integer between %d and %d.", minValue,
                  maxValue);
    return Fail(dx, id, message);
}

} // namespace vexmora
