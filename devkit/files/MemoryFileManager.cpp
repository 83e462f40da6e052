/*
 * Serves reads, writes, deletes and folder searches from two maps, Files and Folders, both indexed
 * by the normalised name that Key makes. A reader gets a copy of the bytes, while a writer is
 * handed the map's own vector, so a file exists by name as soon as its writer is made. Folder
 * calls go to the base class unless HasFolders is set.
 */
#include "devkit/files/MemoryFileManager.h"
#include "devkit/serialize/VectorArchive.h"

#include "core/files/SystemPath.h"

#include <cctype>

std::string FMemoryFileManager::Key(const std::string& Name)
{
	std::string K;
	// "Maps\a.txt" becomes "MAPS/A.TXT". The length never changes, which FindFiles relies on to
	// cut names by key length.
	for (char C : Name)
		K += C == '\\' ? '/' : (char)toupper((unsigned char)C);
	return K;
}

std::string FMemoryFileManager::GetFile(const std::string& Name) const
{
	auto It = Files.find(Key(Name));
	// A missing file and an empty one both give an empty string; HasFile tells them apart.
	if (It == Files.end())
		return std::string();
	return std::string(reinterpret_cast<const char*>(It->second.data()), It->second.size());
}

FArchive* FMemoryFileManager::CreateFileReader(const TCHAR* Name, DWORD, FOutputDevice*)
{
	// Noted before the lookup, so failed opens are listed too.
	Opened.push_back(Name);
	auto It = Files.find(Key(Name));
	if (It == Files.end())
		return nullptr;
	// The reader keeps its own copy: the file may change while it is open.
	FArchive* Reader = new FVectorReader(It->second);
	Reader->IsPersistent = 1;
	return Reader;
}

FArchive* FMemoryFileManager::CreateFileWriter(const TCHAR* Name, DWORD Flags, FOutputDevice*)
{
	if (FailWrites)
		return nullptr;
	if ((Flags & FILEWRITE_NoReplaceExisting) && HasFile(Name))
		return nullptr;
	// Indexing creates a missing entry, so appending to an unknown name starts a new file.
	std::vector<BYTE>& Target = Files[Key(Name)];
	if (!(Flags & FILEWRITE_Append))
		Target.clear();
	FArchive* Writer = new FVectorWriter(Target);
	Writer->IsPersistent = 1;
	return Writer;
}

UBOOL FMemoryFileManager::Delete(const TCHAR* Name, UBOOL RequireExists, UBOOL)
{
	size_t Erased = Files.erase(Key(Name));
	return Erased || !RequireExists;
}

UBOOL FMemoryFileManager::MakeDirectory(const TCHAR* Path, UBOOL Tree)
{
	if (!HasFolders)
		return FFileManager::MakeDirectory(Path, Tree);
	if (FailFolders || !Path)
		return 0;
	std::string Name(Path);
	// "Save/" and "Save" must share one key; a path of slashes alone ends up empty and is refused.
	while (!Name.empty() && (Name.back() == '/' || Name.back() == '\\'))
		Name.pop_back();
	if (Name.empty())
		return 0;
	Folders[Key(Name)] = Name;
	return 1;
}

TArray<FString> FMemoryFileManager::FindFiles(const TCHAR* Wildcard, UBOOL WantFiles, UBOOL WantFolders)
{
	if (!HasFolders)
		return FFileManager::FindFiles(Wildcard, WantFiles, WantFolders);
	TArray<FString> Found;
	if (!Wildcard)
		return Found;
	const std::string Text(Wildcard);
	const size_t Slash = Text.find_last_of("/\\");
	const std::string Prefix = Slash == std::string::npos ? std::string() : Key(Text.substr(0, Slash + 1));
	const std::string Pattern = Slash == std::string::npos ? Text : Text.substr(Slash + 1);
	// Name (as made, or as the key holds it) by key, and whether a folder.
	std::map<std::string, std::pair<std::string, bool>> Inside;
	// With the prefix "SAVE/", the key "SAVE/C.TXT" gives the file "C.TXT", while "SAVE/A/B.TXT"
	// gives just the folder "A".
	auto Consider = [&](const std::string& K, const std::string& Made, bool IsFolder) {
		if (K.size() <= Prefix.size() || K.compare(0, Prefix.size(), Prefix) != 0)
			return;
		const std::string Rest = K.substr(Prefix.size());
		const size_t Next = Rest.find('/');
		if (Next == std::string::npos)
			Inside.emplace(Rest, std::make_pair(Made.substr(Made.size() - Rest.size()), IsFolder));
		else
			Inside.emplace(Rest.substr(0, Next), std::make_pair(Rest.substr(0, Next), true));
	};
	// Folders go first because emplace keeps the earlier entry: a made folder keeps its own case
	// instead of the upper-case name taken from a file's key.
	for (const auto& Folder : Folders)
		Consider(Folder.first, Folder.second, true);
	for (const auto& File : Files)
		Consider(File.first, File.first, false);
	for (const auto& Entry : Inside)
		if ((Entry.second.second ? WantFolders : WantFiles) && MatchWildcard(Pattern.c_str(), Entry.second.first.c_str()))
			Found.AddItem(FString(Entry.second.first.c_str()));
	return Found;
}
