/*
 * Turns captured frames into callbacks or PNG files. Answer either calls back on the spot or
 * starts an asynchronous write and queues it in Writes; Poll and Flush take entries out of that
 * queue and pass them to Report, which runs the screenshot's callback.
 */
#include "Render/Screenshots.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Render/Window.h"

#include <chrono>
#include <stb/stb_image_write.h>

bool FScreenshotWriter::WritePng(const std::string& Path, const FCapturedFrame& Frame)
{
    // The encoder reads Width x Height pixels, so the count must match exactly: 4 x 2 needs 8. An
    // empty frame fails here too.
    if (Frame.Width <= 0 || Frame.Height <= 0 ||
        Frame.Pixels.size() != static_cast<size_t>(Frame.Width) * Frame.Height)
    {
        return false;
    }
    std::vector<uint8> Rgba(Frame.Pixels.size() * 4);
    for (size_t I = 0; I < Frame.Pixels.size(); ++I)
    {
        const FColor& C = Frame.Pixels[I];
        Rgba[I * 4 + 0] = C.R;
        Rgba[I * 4 + 1] = C.G;
        Rgba[I * 4 + 2] = C.B;
        // Opaque whatever alpha the frame holds.
        Rgba[I * 4 + 3] = 255;
    }
    const std::string Folder = FPaths::GetPath(Path);
    if (!Folder.empty())
    {
        IFileManager::Get().MakeDirectory(Folder, true);
    }
    return stbi_write_png(Path.c_str(), Frame.Width, Frame.Height, 4, Rgba.data(), Frame.Width * 4) != 0;
}

void FScreenshotWriter::Answer(FCaptureRequest Request, const FCapturedFrame& Frame)
{
    if (Request.Path.empty())
    {
        if (Request.OnFrameGrab)
        {
            Request.OnFrameGrab(!Frame.Pixels.empty(), Frame);
        }
        return;
    }
    FWrite Write;
    const std::string Path = Request.Path;
    Write.Request = std::move(Request);
    // The worker gets its own copies, since Frame is the caller's and Request has been moved from.
    Write.Result = std::async(std::launch::async, [Path, Frame] { return WritePng(Path, Frame); });
    Writes.push_back(std::move(Write));
    if (GEngine)
    {
        ++GEngine->InFlightCaptures;
    }
}

void FScreenshotWriter::Report(FWrite& Write)
{
    // Blocks until the worker is done; from Poll it is already ready.
    const bool bSaved = Write.Result.get();
    if (GEngine)
    {
        --GEngine->InFlightCaptures;
    }
    if (bSaved)
    {
        UE_LOG(LogRender, Log, "Screenshot written: %s", Write.Request.Path.c_str());
    }
    else
    {
        UE_LOG(LogRender, Warning, "Screenshot %s could not be written", Write.Request.Path.c_str());
    }
    if (Write.Request.OnScreenshot)
    {
        Write.Request.OnScreenshot(bSaved, Write.Request.Path);
    }
}

void FScreenshotWriter::Poll()
{
    for (size_t I = 0; I < Writes.size();)
    {
        if (Writes[I].Result.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        {
            FWrite Done = std::move(Writes[I]);
            Writes.erase(Writes.begin() + static_cast<std::ptrdiff_t>(I));
            Report(Done);
        }
        else
        {
            ++I;
        }
    }
}

void FScreenshotWriter::Flush()
{
    while (!Writes.empty())
    {
        // Oldest first; writes queued by a callback are waited for too.
        FWrite Done = std::move(Writes.front());
        Writes.erase(Writes.begin());
        Report(Done);
    }
}
