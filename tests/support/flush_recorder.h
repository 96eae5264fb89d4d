#pragma once
// Listens to the program's flushes to the disk, so that a test sees what a save flushes and when.

#include <string>
#include <vector>

// One flush the code under test asked for: the file or folder flushed, and whether the watched
// path existed at that moment.
struct Flush {
    std::string path;
    bool watchedThere = false;
};

// Records every flush while it lives (one recorder at a time). Each flush still reaches the disk.
class FlushRecorder {
public:
    explicit FlushRecorder(std::string watchedPath);
    ~FlushRecorder();
    FlushRecorder(const FlushRecorder&) = delete;
    FlushRecorder& operator=(const FlushRecorder&) = delete;

    const std::vector<Flush>& flushes() const { return flushes_; }

private:
    friend void RecordFlush(int descriptor);
    std::string watchedPath_;
    std::vector<Flush> flushes_;
};
