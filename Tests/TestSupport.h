// Shared helpers for the tests: a temporary Saved folder, a log recorder, and a headless engine run.
#pragma once

#include "Core/Log.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Launch/EngineLoop.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    void Clear()
    {
        Lines.clear();
        Warnings.clear();
    }
    std::vector<std::string> Lines;
    std::vector<std::string> Warnings;
};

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
        }
    }
    UWorld* World() const { return GEngine ? GEngine->GetCurrentWorld() : nullptr; }
    UGameInstance* GameInstance() const { return GEngine ? GEngine->GetGameInstance() : nullptr; }

private:
    std::string Saved;
    FEngineLoop Loop;
    bool bRunning = false;
};
