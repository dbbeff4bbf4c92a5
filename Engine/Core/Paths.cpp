// Project folders, path helpers and file access.
#include "Core/Paths.h"

#include "Core/Log.h"
#include "Core/Str.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Shared by the FPaths functions. An empty ProjectDir means the folder has not been looked up yet,
// and an empty SavedOverride means the saved folder follows the project. SavedDir only gives
// ProjectSavedDir a string to return by reference.
struct FPathState
{
    std::string ProjectDir;
    std::string SavedOverride;
    std::string SavedDir;
};

FPathState& GetPathState()
{
    // Built on the first call, so static objects that ask for a path before main find it ready.
    static FPathState State;
    return State;
}

std::string WithTrailingSlash(std::string Dir)
{
    // An empty Dir would come out as "/", the root, so SetProjectDir and SetSavedDir test for
    // empty before calling this.
    if (Dir.empty() || Dir.back() != '/')
    {
        Dir.push_back('/');
    }
    return Dir;
}

// The project is the nearest folder above the executable that holds Content/, so a build run from
// anywhere finds its data; without one, the current folder.
std::string FindProjectDir()
{
    std::error_code Error;
    const fs::path Executable = fs::read_symlink("/proc/self/exe", Error);
    if (!Error)
    {
        for (fs::path Folder = Executable.parent_path(); !Folder.empty(); Folder = Folder.parent_path())
        {
            if (fs::is_directory(Folder / "Content", Error))
            {
                return WithTrailingSlash(Folder.string());
            }
            // The parent of "/" is "/" itself, so an absolute path never becomes empty and the
            // loop needs this way out. From /a/bin/game it tries /a/bin, /a and then /, which is
            // still tested before the break.
            if (Folder == Folder.parent_path())
            {
                break;
            }
        }
    }
    const fs::path Current = fs::current_path(Error);
    return WithTrailingSlash(Error ? std::string(".") : Current.string());
}

size_t LastSeparator(const std::string& Path)
{
    return Path.find_last_of("/\\");
}

bool IsAbsolute(const std::string& Path)
{
    // A letter and a colon are enough, so "C:x" counts as absolute even with no slash after the
    // colon.
    const bool bDriveLetter = Path.size() >= 2 && Path[1] == ':' &&
                              ((Path[0] >= 'a' && Path[0] <= 'z') || (Path[0] >= 'A' && Path[0] <= 'Z'));
    return !Path.empty() && (Path[0] == '/' || Path[0] == '\\' || bDriveLetter);
}

// The system's words for the last failure, e.g. "Permission denied" or "No space left on device".
bool Failed(std::string* OutError)
{
    // Reads errno, so nothing that may change it can run between the failure and this call. The
    // result is always false, which lets callers fail with a single return.
    if (OutError)
    {
        *OutError = std::strerror(errno);
    }
    return false;
}

// Writes the whole content to Path.tmp beside the target, then renames it over Path. A reader sees
// the old file or the complete new one, and a failure before the rename leaves the old file as it
// was.
bool WriteAtomically(const void* Data, size_t Size, const std::string& Path, std::string* OutError)
{
    std::error_code Error;
    const fs::path Folder = fs::path(Path).parent_path();
    // create_directories also returns false when the folder already exists, so only false together
    // with an error is a failure.
    if (!Folder.empty() && !fs::create_directories(Folder, Error) && Error)
    {
        // The filesystem library reports through its error code, while Failed reads errno.
        errno = Error.value();
        return Failed(OutError);
    }
    const std::string Temporary = Path + ".tmp";
    std::FILE* File = std::fopen(Temporary.c_str(), "wb");
    if (!File)
    {
        return Failed(OutError);
    }
    // Cleared so that a failure which sets no errno is reported as EIO below and not as some
    // earlier, unrelated error.
    errno = 0;
    // The order matters: fflush hands the stdio buffer to the system, and only then can fsync push
    // it to the disk. With Size 0 the fwrite is skipped, as Data may be null, and an empty file is
    // still made.
    bool bWritten = (Size == 0 || std::fwrite(Data, 1, Size, File) == Size) && std::fflush(File) == 0 &&
                    fsync(fileno(File)) == 0;
    // fclose stands first in the condition so that the file is closed even when the write has
    // failed.
    bWritten = std::fclose(File) == 0 && bWritten;
    if (!bWritten || std::rename(Temporary.c_str(), Path.c_str()) != 0)
    {
        // Kept aside because remove may overwrite errno.
        const int WriteError = errno;
        std::remove(Temporary.c_str());
        errno = WriteError != 0 ? WriteError : EIO;
        return Failed(OutError);
    }
    return true;
}

// Appends one code point as one to four bytes: the lead byte tells the length and each later byte
// carries six bits. U+20AC takes the three-byte branch and gives E2 82 AC. Values must not exceed
// 0x10FFFF, which surrogate pairs cannot.
void AppendUtf8(std::string& Out, uint32 CodePoint)
{
    if (CodePoint < 0x80)
    {
        Out.push_back(static_cast<char>(CodePoint));
    }
    else if (CodePoint < 0x800)
    {
        Out.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
    else if (CodePoint < 0x10000)
    {
        Out.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
    else
    {
        Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
}

// UTF-16 after its mark to UTF-8; a lone surrogate becomes U+FFFD, an odd last byte is dropped.
std::string Utf16ToUtf8(const std::vector<uint8>& Bytes, size_t Start, bool bBigEndian)
{
    auto Unit = [&](size_t I) -> uint32
    { return bBigEndian ? (uint32(Bytes[I]) << 8) | Bytes[I + 1] : (uint32(Bytes[I + 1]) << 8) | Bytes[I]; };
    std::string Out;
    Out.reserve(Bytes.size());
    for (size_t I = Start; I + 1 < Bytes.size(); I += 2)
    {
        const uint32 First = Unit(I);
        // The second half of a pair takes bytes I + 2 and I + 3, hence the stricter bound.
        if (First >= 0xD800 && First <= 0xDBFF && I + 3 < Bytes.size())
        {
            const uint32 Second = Unit(I + 2);
            if (Second >= 0xDC00 && Second <= 0xDFFF)
            {
                // Each half carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                AppendUtf8(Out, 0x10000 + ((First - 0xD800) << 10) + (Second - 0xDC00));
                // Together with the loop's own step this passes all four bytes of the pair.
                I += 2;
                continue;
            }
        }
        // Only the first unit is used up here; whatever follows a lone surrogate is read afresh on
        // the next pass.
        AppendUtf8(Out, (First >= 0xD800 && First <= 0xDFFF) ? 0xFFFD : First);
    }
    return Out;
}
} // namespace

namespace FPaths
{
// Searches once and keeps the result until SetProjectDir changes it. The reference is to the
// shared string, so its text changes along with it.
const std::string& ProjectDir()
{
    FPathState& State = GetPathState();
    if (State.ProjectDir.empty())
    {
        State.ProjectDir = FindProjectDir();
    }
    return State.ProjectDir;
}

std::string ProjectContentDir()
{
    return ProjectDir() + "Content/";
}

std::string ProjectConfigDir()
{
    return ProjectDir() + "Config/";
}

const std::string& ProjectSavedDir()
{
    FPathState& State = GetPathState();
    // Composed anew on each call so that later changes to either folder take effect. Copy the
    // result to keep an earlier value.
    State.SavedDir = State.SavedOverride.empty() ? ProjectDir() + "Saved/" : State.SavedOverride;
    return State.SavedDir;
}

std::string ProjectLogDir()
{
    return ProjectSavedDir() + "Logs/";
}

void SetProjectDir(const std::string& Dir)
{
    // An empty Dir clears the stored folder, and the next ProjectDir call searches again.
    GetPathState().ProjectDir = Dir.empty() ? std::string() : WithTrailingSlash(Dir);
}

void SetSavedDir(const std::string& Dir)
{
    GetPathState().SavedOverride = Dir.empty() ? std::string() : WithTrailingSlash(Dir);
}

// Joins with exactly one slash where the parts meet: "a/" and "/b" give "a/b". If either part is
// empty the other comes back untouched, with no slash added.
std::string Combine(const std::string& A, const std::string& B)
{
    if (A.empty())
    {
        return B;
    }
    if (B.empty())
    {
        return A;
    }
    const size_t End = A.find_last_not_of('/');
    const size_t Start = B.find_first_not_of('/');
    // An A made only of slashes becomes empty here, and the slash added below restores the root:
    // "/" and "x" give "/x".
    const std::string Left = End == std::string::npos ? std::string() : A.substr(0, End + 1);
    const std::string Right = Start == std::string::npos ? std::string() : B.substr(Start);
    return Left + "/" + Right;
}

bool FileExists(const std::string& Path)
{
    // The error-code overload does not throw on a file system error; a path that cannot be
    // examined counts as no file.
    std::error_code Error;
    return fs::is_regular_file(Path, Error);
}

bool DirectoryExists(const std::string& Path)
{
    std::error_code Error;
    return fs::is_directory(Path, Error);
}

std::string GetExtension(const std::string& Path, bool bIncludeDot)
{
    // Taking the file name first keeps a dot in a folder from counting: "a.b/c" has no extension.
    // Only the last dot matters, so "x.tar.gz" gives "gz", or ".gz" with the dot.
    const std::string Clean = GetCleanFilename(Path);
    const size_t Dot = Clean.find_last_of('.');
    if (Dot == std::string::npos)
    {
        return std::string();
    }
    return Clean.substr(bIncludeDot ? Dot : Dot + 1);
}

std::string GetBaseFilename(const std::string& Path)
{
    const std::string Clean = GetCleanFilename(Path);
    // With no dot, find_last_of returns npos and substr keeps the whole name.
    return Clean.substr(0, Clean.find_last_of('.'));
}

std::string GetCleanFilename(const std::string& Path)
{
    const size_t Separator = LastSeparator(Path);
    return Separator == std::string::npos ? Path : Path.substr(Separator + 1);
}

std::string GetPath(const std::string& Path)
{
    const size_t Separator = LastSeparator(Path);
    return Separator == std::string::npos ? std::string() : Path.substr(0, Separator);
}

// Judges the text of Relative alone, so the path need not exist. On refusal it logs Context,
// returns false and leaves Out unchanged.
bool ResolveInside(const std::string& Folder, const std::string& Relative, std::string& Out,
                   const char* Context)
{
    bool bRefused = IsAbsolute(Relative);
    for (const std::string& Part : Str::Split(Str::Replace(Relative, "\\", "/"), "/"))
    {
        // Only a whole part equal to ".." is refused: "a..b" passes, while "a\..\b" does not,
        // because backslashes were turned into slashes before the split.
        bRefused = bRefused || Part == "..";
    }
    if (bRefused)
    {
        UE_LOG(LogEngine, Warning, "%s: refusing the path '%s' (absolute or outside its folder)", Context,
               Relative.c_str());
        return false;
    }
    Out = Combine(Folder, Relative);
    return true;
}

// Tries the spelling as given, then matches part by part against the disk, so "maps/Town.txt" can
// find "Maps/town.txt". True means the path was accepted, not that it exists. Folder itself is
// used as spelled.
bool ResolveInsideIgnoringCase(const std::string& Folder, const std::string& Relative, std::string& Out,
                               const char* Context)
{
    if (!ResolveInside(Folder, Relative, Out, Context))
    {
        return false;
    }
    if (FileExists(Out))
    {
        return true;
    }
    namespace fs = std::filesystem;
    fs::path Found(Folder);
    for (const std::string& Part : Str::Split(Str::Replace(Relative, "\\", "/"), "/"))
    {
        if (Part.empty() || Part == ".")
        {
            continue;
        }
        std::error_code Error;
        fs::path Next = Found / Part;
        // An exact match wins. Otherwise the folder is listed, and if several entries differ only
        // by case, the first one listed is taken.
        if (!fs::exists(Next, Error))
        {
            bool bMatched = false;
            for (fs::directory_iterator It(Found, Error), End; !Error && It != End; It.increment(Error))
            {
                if (Str::EqualsIgnoreCase(It->path().filename().string(), Part))
                {
                    Next = It->path();
                    bMatched = true;
                    break;
                }
            }
            if (!bMatched)
            {
                // Out still holds the plain join from ResolveInside, so the caller gets the path
                // as it was asked for.
                return true;
            }
        }
        Found = Next;
    }
    Out = Found.string();
    return true;
}
} // namespace FPaths

namespace FFileHelper
{
// Out is replaced only after the whole file has been read; on failure it keeps its old content.
bool LoadFileToArray(std::vector<uint8>& Out, const std::string& Path)
{
    if (!FPaths::FileExists(Path))
    {
        return false;
    }
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (!File)
    {
        return false;
    }
    std::vector<uint8> Bytes;
    uint8 Buffer[65536];
    size_t Read = 0;
    while ((Read = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0)
    {
        Bytes.insert(Bytes.end(), Buffer, Buffer + Read);
    }
    // fread returns 0 both at the end and on an error, so ferror tells them apart, and it must be
    // asked before fclose.
    const bool bFailed = std::ferror(File) != 0;
    std::fclose(File);
    if (bFailed)
    {
        return false;
    }
    Out = std::move(Bytes);
    return true;
}

// The leading byte-order mark picks the decoding and is dropped. Without one the bytes are taken
// as they are, with no check that they are UTF-8.
bool LoadFileToString(std::string& Out, const std::string& Path)
{
    std::vector<uint8> Bytes;
    if (!LoadFileToArray(Bytes, Path))
    {
        return false;
    }
    if (Bytes.size() >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF)
    {
        Out.assign(Bytes.begin() + 3, Bytes.end());
    }
    else if (Bytes.size() >= 2 && Bytes[0] == 0xFF && Bytes[1] == 0xFE)
    {
        Out = Utf16ToUtf8(Bytes, 2, false);
    }
    else if (Bytes.size() >= 2 && Bytes[0] == 0xFE && Bytes[1] == 0xFF)
    {
        Out = Utf16ToUtf8(Bytes, 2, true);
    }
    else
    {
        Out.assign(Bytes.begin(), Bytes.end());
    }
    return true;
}

bool LoadFileToStringArray(std::vector<std::string>& Lines, const std::string& Path)
{
    std::string Text;
    if (!LoadFileToString(Text, Path))
    {
        return false;
    }
    Lines = Str::Split(Text, "\n", false);
    // A final line break ends the last line; it does not start an empty one.
    if (!Lines.empty() && Lines.back().empty())
    {
        Lines.pop_back();
    }
    for (std::string& Line : Lines)
    {
        // Splitting at "\n" leaves the "\r" of a "\r\n" ending on the line: "a\r\nb" first gives
        // "a\r" and "b".
        if (!Line.empty() && Line.back() == '\r')
        {
            Line.pop_back();
        }
    }
    return true;
}

bool SaveStringToFile(const std::string& Text, const std::string& Path, std::string* OutError)
{
    return WriteAtomically(Text.data(), Text.size(), Path, OutError);
}

bool SaveArrayToFile(const std::vector<uint8>& Data, const std::string& Path)
{
    // The null drops the reason for a failure; callers learn only that it failed.
    return WriteAtomically(Data.data(), Data.size(), Path, nullptr);
}
} // namespace FFileHelper

IFileManager& IFileManager::Get()
{
    static IFileManager Manager;
    return Manager;
}

bool IFileManager::Delete(const std::string& Path)
{
    std::error_code Error;
    // The type test follows links but remove does not, so a link to a file is itself deleted and
    // its target stays. A missing file gives false.
    return fs::is_regular_file(Path, Error) && fs::remove(Path, Error);
}

// The destination comes first. An existing file at To is replaced, and a move between file systems
// fails because rename cannot copy.
bool IFileManager::Move(const std::string& To, const std::string& From)
{
    std::error_code Error;
    const fs::path Folder = fs::path(To).parent_path();
    if (!Folder.empty())
    {
        fs::create_directories(Folder, Error);
    }
    return std::rename(From.c_str(), To.c_str()) == 0;
}

bool IFileManager::MakeDirectory(const std::string& Path, bool bTree)
{
    std::error_code Error;
    if (bTree)
    {
        fs::create_directories(Path, Error);
    }
    else
    {
        fs::create_directory(Path, Error);
    }
    // Judged by the outcome, so a folder that was already there counts as success. Without bTree
    // the parent must exist.
    return fs::is_directory(Path, Error);
}

bool IFileManager::DeleteDirectory(const std::string& Path, bool bRequireExists, bool bTree)
{
    std::error_code Error;
    const fs::path Folder(Path);
    // An empty path or the root is refused before anything is touched, since bTree would delete
    // everything below it.
    if (Path.empty() || Folder == Folder.root_path())
    {
        return false;
    }
    // Does not follow links, so a link to a folder is not seen as a directory and is turned away
    // below with its target intact.
    const fs::file_status Status = fs::symlink_status(Folder, Error);
    if (!fs::exists(Status))
    {
        return !bRequireExists;
    }
    if (!fs::is_directory(Status))
    {
        return false;
    }
    if (bTree)
    {
        fs::remove_all(Folder, Error);
    }
    else
    {
        // Removes only an empty folder; one with content stays, and the check below returns false.
        fs::remove(Folder, Error);
    }
    return !fs::exists(fs::symlink_status(Folder, Error));
}

double IFileManager::GetTimeStamp(const std::string& Path)
{
    struct stat Info;
    if (stat(Path.c_str(), &Info) != 0)
    {
        return -1;
    }
    // Seconds since the Unix epoch with a fraction. Near 1.7e9 a double steps by about 2.4e-7, so
    // single nanoseconds are lost.
    return static_cast<double>(Info.st_mtim.tv_sec) + static_cast<double>(Info.st_mtim.tv_nsec) * 1e-9;
}

int64 IFileManager::FileSize(const std::string& Path)
{
    struct stat Info;
    // Folders and other non-regular files also give -1, so 0 always means an empty file.
    if (stat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
    {
        return -1;
    }
    return static_cast<int64>(Info.st_size);
}

// Returns bare names, not paths, from this folder alone without going into subfolders. A folder
// that cannot be opened gives an empty list.
std::vector<std::string> IFileManager::FindFiles(const std::string& Folder, const std::string& Suffix)
{
    std::vector<std::string> Names;
    std::error_code Error;
    for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
    {
        // Separate from Error, so one entry whose type cannot be read is skipped without ending
        // the loop.
        std::error_code TypeError;
        const std::string Name = It->path().filename().string();
        if (It->is_regular_file(TypeError) && Str::EndsWithIgnoreCase(Name, Suffix))
        {
            Names.push_back(Name);
        }
    }
    // Directory order is unspecified; sorting makes the result repeatable. The comparison is
    // case-sensitive, so "B" comes before "a".
    std::sort(Names.begin(), Names.end());
    return Names;
}
