// Shared helpers for the tests: a temporary Saved folder, a log recorder, and a headless engine run.
#pragma once

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Launch/EngineLoop.h"
#include "Render/Window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The repository's root and the tests' fixtures, wherever a test file sits below Tests/. A compiler
// cache may hand the compiler relative paths, so a relative __FILE__ says nothing about where the
// tests run from: then the root is the nearest folder above the test program that holds this file.
inline std::filesystem::path RepoRoot()
{
    namespace fs = std::filesystem;
    const fs::path Here(__FILE__);
    if (Here.is_absolute())
    {
        return Here.parent_path().parent_path();
    }
    std::error_code Error;
    const fs::path Program = fs::read_symlink("/proc/self/exe", Error);
    for (fs::path Folder = Program.parent_path(); !Error && Folder != Folder.parent_path();
         Folder = Folder.parent_path())
    {
        if (fs::exists(Folder / "Tests" / "TestSupport.h"))
        {
            return Folder;
        }
    }
    return fs::absolute(Here, Error).parent_path().parent_path();
}

inline std::filesystem::path FixtureDir(const std::string& Name)
{
    return RepoRoot() / "Tests" / "Fixtures" / Name;
}

class FTempFolder
{
public:
    FTempFolder()
    {
        std::string Pattern = (std::filesystem::temp_directory_path() / "vordel-test-XXXXXX").string();
        Path = mkdtemp(Pattern.data()) ? Pattern : std::string();
    }
    ~FTempFolder() { std::filesystem::remove_all(Path); }
    std::string Path;
};

// Fills Fake with links to the project at Real, all but the entry Left of the Content folder Sub:
// the project as it is with one file or folder taken away, for a test to leave out or write its own.
inline void LinkProjectWithout(const std::filesystem::path& Real, const std::filesystem::path& Fake,
                               const std::string& Sub, const std::string& Left)
{
    namespace fs = std::filesystem;
    fs::create_directory_symlink(Real / "Config", Fake / "Config");
    fs::create_directories(Fake / "Content" / Sub);
    for (const auto& Entry : fs::directory_iterator(Real / "Content"))
    {
        if (Entry.path().filename() != Sub)
        {
            fs::create_symlink(Entry.path(), Fake / "Content" / Entry.path().filename());
        }
    }
    for (const auto& Entry : fs::directory_iterator(Real / "Content" / Sub))
    {
        if (Entry.path().filename() != Left)
        {
            fs::create_symlink(Entry.path(), Fake / "Content" / Sub / Entry.path().filename());
        }
    }
}

// Opens a window to draw into, offscreen where there is no display. False where not even an offscreen
// OpenGL 3.3 context can be had: the caller skips with NoDrawingContext.
inline bool OpenDrawingWindow(FWindow& Window, const std::string& Title, int32 Width, int32 Height)
{
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    return Window.Create(Title, Width, Height, false);
}
inline constexpr const char* NoDrawingContext =
    "no OpenGL 3.3 context here (not even offscreen), so nothing can be drawn";

// The repository's project with its UI kit left out, for tests of the plain look: every entry of the
// project is linked into a temporary folder but Content/UI/kit. Pass Argument() to the run, or Use() it;
// the project folder goes back to the default when the helper goes.
class FPlainLookProject
{
public:
    FPlainLookProject() { LinkProjectWithout(RepoRoot(), Folder.Path, "UI", "kit"); }
    ~FPlainLookProject() { FPaths::SetProjectDir(std::string()); }
    std::string Argument() const { return "-ProjectDir=" + Folder.Path + "/"; }
    // Makes it the project of this process, for tests that paint without a run.
    void Use() const { FPaths::SetProjectDir(Folder.Path + "/"); }

private:
    FTempFolder Folder;
};

class FLogRecorder : public FLogSink
{
public:
    FLogRecorder() { FLog::AddSink(this); }
    ~FLogRecorder() override { FLog::RemoveSink(this); }
    void Write(const FLogCategory&, ELogVerbosity Verbosity, const std::string& Line) override
    {
        Lines.push_back(Line);
        if (Verbosity == ELogVerbosity::Warning)
        {
            Warnings.push_back(Line);
        }
    }
    int32 Count(const std::string& Text) const
    {
        int32 N = 0;
        for (const std::string& Line : Lines)
        {
            N += Line.find(Text) != std::string::npos ? 1 : 0;
        }
        return N;
    }
    bool Has(const std::string& Text) const { return Count(Text) > 0; }
    // Index of the first line holding Text at or after From; -1 when there is none.
    int32 FindFrom(const std::string& Text, int32 From) const
    {
        for (int32 I = std::max(From, 0); I < static_cast<int32>(Lines.size()); ++I)
        {
            if (Lines[I].find(Text) != std::string::npos)
            {
                return I;
            }
        }
        return -1;
    }
    void Clear()
    {
        Lines.clear();
        Warnings.clear();
    }
    std::vector<std::string> Lines;
    std::vector<std::string> Warnings;
};

struct FRGB
{
    int32 R = 0, G = 0, B = 0;
};

// The average colour of a region of a grabbed frame, the region given in fractions of the frame.
inline FRGB Average(const FCapturedFrame& Frame, double X0, double Y0, double X1, double Y1)
{
    int64 R = 0, G = 0, B = 0, N = 0;
    for (int32 Y = static_cast<int32>(Y0 * Frame.Height); Y < static_cast<int32>(Y1 * Frame.Height); ++Y)
    {
        for (int32 X = static_cast<int32>(X0 * Frame.Width); X < static_cast<int32>(X1 * Frame.Width); ++X)
        {
            const FColor& C = Frame.Pixels[static_cast<size_t>(Y) * Frame.Width + X];
            R += C.R;
            G += C.G;
            B += C.B;
            ++N;
        }
    }
    N = std::max<int64>(N, 1);
    return {static_cast<int32>(R / N), static_cast<int32>(G / N), static_cast<int32>(B / N)};
}

// The largest difference in any colour channel between two grabbed frames of one size.
inline int32 LargestDifference(const FCapturedFrame& A, const FCapturedFrame& B)
{
    int32 Largest = 0;
    for (size_t I = 0; I < std::min(A.Pixels.size(), B.Pixels.size()); ++I)
    {
        const FColor& P = A.Pixels[I];
        const FColor& Q = B.Pixels[I];
        Largest = std::max({Largest, std::abs(P.R - Q.R), std::abs(P.G - Q.G), std::abs(P.B - Q.B)});
    }
    return Largest;
}

// A whole game run in this process: -nullrhi at a fixed 60 frames a second, saves in a fresh folder.
class FHeadlessRun
{
public:
    explicit FHeadlessRun(const std::string& SavedDir) : Saved(SavedDir) {}
    ~FHeadlessRun() { Stop(); }

    void Start(std::vector<std::string> Arguments = {})
    {
        Arguments.push_back("-nullrhi");
        Arguments.push_back("-fps=60");
        Arguments.push_back("-SavedDir=" + Saved);
        Loop.PreInit(Arguments);
        Loop.Init();
        bRunning = true;
    }
    // Runs frames until the predicate holds, at most MaxFrames; true when it held.
    template <class P> bool RunUntil(P&& Predicate, int32 MaxFrames = 600)
    {
        for (int32 I = 0; I < MaxFrames; ++I)
        {
            if (Predicate())
            {
                return true;
            }
            Loop.Tick();
        }
        return Predicate();
    }
    void Frames(int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Loop.Tick();
        }
    }
    void Stop()
    {
        if (bRunning)
        {
            Loop.Exit();
            bRunning = false;
            // A run's -ProjectDir= outlives it in FPaths; tests that paint without a run come after.
            FPaths::SetProjectDir(std::string());
        }
    }
    UWorld* World() const { return GEngine ? GEngine->GetCurrentWorld() : nullptr; }
    UGameInstance* GameInstance() const { return GEngine ? GEngine->GetGameInstance() : nullptr; }

private:
    std::string Saved;
    FEngineLoop Loop;
    bool bRunning = false;
};
