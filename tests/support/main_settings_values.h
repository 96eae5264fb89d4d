#pragma once
// Values of every main key for tests that send all of them through a path at once, compared key
// by key through the key table. Header only: it is used by test programs that link settings/.

#include "settings/setting_keys.h"
#include "settings/settings_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>

// A value of every main key other than its default that the dialog's controls can show: texts
// and dates one step on, switches turned, a number with a range at the bound away from its
// default, and the others (mode, picture interval, colour) at 1 or 30, which their controls offer.
inline MainSettings OtherThanDefaults(const DefaultContext& context)
{
    MainSettings values = ReadMainSettings(SettingsReader(), context);
    for (const SettingKeyInfo& info : AllSettingKeys()) {
        std::visit(
            [&](auto field) {
                auto& value = values.*field;
                using Value = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    value += "改";
                } else if constexpr (std::is_same_v<Value, bool>) {
                    value = !value;
                } else if constexpr (std::is_same_v<Value, DateTime>) {
                    value += 1;
                } else {
                    const SettingRange range = DialogRange(info.id, context);
                    if (range.bounded())
                        value = value == range.minimum ? range.maximum : range.minimum;
                    else
                        value = value == 0 ? 1 : 30;
                }
            },
            info.field);
    }
    return values;
}

// Each key's field of `actual` as `expected` has it, failures named by section and key.
inline void ExpectEveryKeyAsIn(const MainSettings& actual, const MainSettings& expected)
{
    for (const SettingKeyInfo& info : AllSettingKeys())
        std::visit(
            [&](auto field) {
                EXPECT_EQ(actual.*field, expected.*field) << info.section << "/" << info.key;
            },
            info.field);
}
