// Project folders and file access. Content/ is read; everything written goes under Saved/.
#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <vector>

namespace FPaths
{
// The folder that holds Content/, ending in '/'. Found from the executable or set by -ProjectDir=.
const std::string& ProjectDir();
std::string ProjectContentDir(); // ProjectDir() + "Content/"
std::string ProjectConfigDir();  // ProjectDir() + "Config/"
// Saved/ under the project, or the folder given by -SavedDir=, ending in '/'.
const std::string& ProjectSavedDir();
std::string ProjectLogDir(); // ProjectSavedDir() + "Logs/"
// An empty folder goes back to the default.
void SetProjectDir(const std::string& Dir);
void SetSavedDir(const std::string& Dir);

std::string Combine(const std::string& A, const std::string& B);
template <class... R> std::string Combine(const std::string& A, const std::string& B, const R&... Rest)
{
    return Combine(Combine(A, B), Rest...);
}
bool FileExists(const std::string& Path);
bool DirectoryExists(const std::string& Path);
std::string GetExtension(const std::string& Path, bool bIncludeDot = false);
std::string GetBaseFilename(const std::string& Path);  // file name without folder and extension
std::string GetCleanFilename(const std::string& Path); // file name without folder
std::string GetPath(const std::string& Path);          // folder part, without the trailing '/'

// Joins a relative name from outside text (a data file, the command line) to its folder. Refuses
// absolute paths and any ".." component with a warning naming Context; true with Out set otherwise.
bool ResolveInside(const std::string& Folder, const std::string& Relative, std::string& Out,
                   const char* Context);
// The same, and where no file has that exact spelling, the file inside the folder whose path matches
// it without case: names kept as FName print their first spelling, which need not be the file's.
bool ResolveInsideIgnoringCase(const std::string& Folder, const std::string& Relative, std::string& Out,
                               const char* Context);
} // namespace FPaths

namespace FFileHelper
{
// Reads a text file as UTF-8; a UTF-8 or UTF-16 (LE or BE) byte-order mark is honoured and dropped.
bool LoadFileToString(std::string& Out, const std::string& Path);
bool LoadFileToStringArray(std::vector<std::string>& Lines, const std::string& Path);
bool LoadFileToArray(std::vector<uint8>& Out, const std::string& Path);
// Writes UTF-8 without a mark; creates missing folders. Written to a temporary file, flushed and
// renamed over the target, so a crash never leaves half a file. On failure OutError, when given, gets
// the system's reason.
bool SaveStringToFile(const std::string& Text, const std::string& Path, std::string* OutError = nullptr);
bool SaveArrayToFile(const std::vector<uint8>& Data, const std::string& Path);
} // namespace FFileHelper

class IFileManager
{
public:
    static IFileManager& Get();
    bool Delete(const std::string& Path);
    bool Move(const std::string& To, const std::string& From);
    bool MakeDirectory(const std::string& Path, bool bTree = true);
    // Removes a folder: an empty one, or with bTree everything under it (links are removed, never
    // followed). A missing folder counts as removed unless bRequireExists; an empty path or a
    // filesystem root is never removed.
    bool DeleteDirectory(const std::string& Path, bool bRequireExists = false, bool bTree = false);
    // Modification time in seconds since the epoch, or -1 when the file does not exist.
    double GetTimeStamp(const std::string& Path);
    int64 FileSize(const std::string& Path);
    // Files (not folders) directly in Folder whose names end with Suffix (case ignored), sorted.
    std::vector<std::string> FindFiles(const std::string& Folder, const std::string& Suffix);
};
