#pragma once
// An X server of the test's own, for a screen of a shape the shared one does not have (a wide
// screen split into monitors, say). While it lives, DISPLAY names it, for the test and for every
// program the test starts.

#include <QSize>

#include <string>

#include <sys/types.h>

// Xvfb with one screen of the given size.
class PrivateXServer {
public:
    explicit PrivateXServer(QSize screen);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};
