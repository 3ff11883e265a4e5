/*
 * Writes a time of day by turning the layout code into separate choices: clock, seconds,
 * separators, hundredths and suffix. One format string then serves every layout, with an empty
 * string for each part left out. The range checks come first because two_digit_text does none and
 * an error must leave the buffer unchanged.
 */
#include "format/time_format.h"

#include "format/number_text.h"

#include <cstdio>

std::int16_t format_time(char* text, std::int16_t hour, std::int16_t minute, std::int16_t second,
                         std::int16_t hundredths, std::int16_t code) {
    if (code < 1 || code > 21) {
        return -1;
    }
    if (hour < 0 || hour > 23) {
        return -2;
    }
    if (minute < 0 || minute > 59) {
        return -3;
    }
    if (second < 0 || second > 59) {
        return -4;
    }
    if (hundredths < 0 || hundredths > 99) {
        return -5;
    }
    const char* suffix = hour < 12 ? "AM" : "PM";
    // The 12-hour clock keeps midnight's hour as 00 rather than showing 12.
    const bool twelve_hour = code > 13 || code % 2 == 0;
    // Noon stays 12 and 13 becomes 1, so code 8 writes 13:05 as "01:05".
    const std::int16_t shown_hour =
        twelve_hour && hour > 12 ? static_cast<std::int16_t>(hour - 12) : hour;
    const bool with_seconds =
        code != 1 && code != 2 && code != 7 && code != 8 && code != 15 && code != 18;
    const bool with_colons = (code >= 7 && code <= 14) || code >= 18;
    const char* separator = with_colons ? ":" : "";
    const bool with_suffix = code >= 15;

    // Null and "" differ: null drops the hundredths, while "" puts them straight after the
    // seconds, as in "13050907" for code 5. The null has to be replaced before it reaches "%s".
    const char* hundredths_separator = nullptr;  // no hundredths
    switch (code) {
    case 5:
    case 6:
    case 17:
        hundredths_separator = "";
        break;
    case 11:
    case 12:
    case 20:
        hundredths_separator = ":";
        break;
    case 13:
    case 14:
    case 21:
        hundredths_separator = ".";
        break;
    default:
        break;
    }

    char hour_text[3];
    char minute_text[3];
    char second_text[3];
    char hundredths_text[3];
    two_digit_text(hour_text, shown_hour);
    two_digit_text(minute_text, minute);
    two_digit_text(second_text, second);
    two_digit_text(hundredths_text, hundredths);
    std::snprintf(text, time_text_size, "%s%s%s%s%s%s%s%s%s", hour_text, separator, minute_text,
                  with_seconds ? separator : "", with_seconds ? second_text : "",
                  hundredths_separator != nullptr ? hundredths_separator : "",
                  hundredths_separator != nullptr ? hundredths_text : "",
                  with_suffix ? " " : "", with_suffix ? suffix : "");
    return 0;
}
