// Answers the frame's capture requests: frame grabs at once, screenshots as PNG files written on a
// worker thread and reported back on the game thread once written.
#pragma once

#include "Framework/Engine.h"

#include <future>
#include <vector>

class FScreenshotWriter
{
public:
    FScreenshotWriter() = default;
    FScreenshotWriter(const FScreenshotWriter&) = delete;
    FScreenshotWriter& operator=(const FScreenshotWriter&) = delete;
    ~FScreenshotWriter() { Flush(); }

    // Answers one request with the frame; an empty frame fails it.
    void Answer(FCaptureRequest Request, const FCapturedFrame& Frame);
    // Reports the screenshots whose files are written (game thread).
    void Poll();
    // Waits for every write and reports it.
    void Flush();

    // Encodes the frame as PNG at Path, making its folder; false when it cannot be written.
    static bool WritePng(const std::string& Path, const FCapturedFrame& Frame);

private:
    struct FWrite
    {
        FCaptureRequest Request;
        std::future<bool> Result;
    };
    void Report(FWrite& Write);
    std::vector<FWrite> Writes;
};
