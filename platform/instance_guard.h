#pragma once
// The single-instance marker of the saver: a per-user name that exists exactly while one saver
// process holds it. The kernel drops it when the process ends, even when it is killed.

#include <memory>
#include <string>

// Holds the marker for this process, or learns that another process holds it.
class InstanceGuard {
public:
    // Tries to take the marker `name` for the current user.
    explicit InstanceGuard(const std::string& name);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // True when another process holds the marker. When the marker could not be made for any other
    // reason the guard stands aside and this is false, so a broken guard never stops a saver.
    bool otherInstanceRunning() const { return otherRunning_; }
    // True when this process holds the marker.
    bool held() const { return marker_ != nullptr; }
    // Gives the marker up now, so that the next saver can start while this process still ends.
    void release();

private:
    // What the system holds the marker by; the system's side defines it.
    struct Marker;
    std::unique_ptr<Marker> marker_;
    bool otherRunning_ = false;
};

// Whether some process holds the marker `name` of the current user, without taking it.
bool InstanceMarkerExists(const std::string& name);
