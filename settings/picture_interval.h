#pragma once
// The seconds between two background pictures, as the settings file holds them.

// The list's "10min" was written as 1000 seconds (16 min 40 s) by earlier versions, and 600 then
// selected nothing. Both now mean ten minutes, and 600 is what is written.
inline constexpr int kTenMinutes = 600;
inline constexpr int kTenMinutesOfOld = 1000;

// The interval a stored value means, in seconds.
constexpr int PictureIntervalSeconds(int stored)
{
    return stored == kTenMinutesOfOld ? kTenMinutes : stored;
}
