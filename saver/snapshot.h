#pragma once
// The saver rendered once to a picture file, without showing a window: for documentation, for
// machines without a display and for tests that look at pixels.

#include "calendar/date_time.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <string>

class SaverScene;

// What a snapshot request asks for.
struct SnapshotOptions {
    std::string outputPath;
    std::optional<QSize> size;    // the primary screen's size when absent
    std::optional<DateTime> now;  // the real clock when absent
    bool operator==(const SnapshotOptions&) const = default;
};

// The scene as it looks after creation, with its background picture decoded (waited for), and a
// second of ripples (the water simulated, not waited for).
QImage RenderSnapshot(SaverScene& scene);
