#pragma once
#include "core/files/FileManager.h"

#include <map>
#include <string>
#include <vector>

// A file manager over files held in memory, for tests of code that reads
// and writes through a file manager. Names compare without case and with
// "\" as "/".
class FMemoryFileManager : public FFileManager
{
public:
	FArchive* CreateFileReader(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	FArchive* CreateFileWriter(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	UBOOL Delete(const TCHAR* Name, UBOOL RequireExists = 0, UBOOL EvenReadOnly = 0) override;
	// With HasFolders set, folders are names only: made ones are remembered
	// (with the case they were made in) and a file's folders exist while
	// it does. Without it the two answer as the base manager does.
	UBOOL MakeDirectory(const TCHAR* Path, UBOOL Tree = 0) override;
	// The files and folders right inside the wildcard's folder whose names
	// match its last part, sorted by key.
	TArray<FString> FindFiles(const TCHAR* Wildcard, UBOOL Files, UBOOL Directories) override;

	// Copied as one block: a copy through the string's iterators goes byte by
	// byte in the unoptimised test code.
	void SetFile(const std::string& Name, const std::string& Bytes)
	{
		const BYTE* First = reinterpret_cast<const BYTE*>(Bytes.data());
		Files[Key(Name)].assign(First, First + Bytes.size());
	}
	bool HasFile(const std::string& Name) const { return Files.count(Key(Name)) != 0; }
	std::string GetFile(const std::string& Name) const;
	// Names of every reader made, in order.
	std::vector<std::string> Opened;
	// Writers fail while this is set.
	bool FailWrites = false;

	static std::string Key(const std::string& Name);
	std::map<std::string, std::vector<BYTE>> Files;
	// Made folders by key, with their name as made.
	std::map<std::string, std::string> Folders;
	bool HasFolders = false;
	// Folder making fails while this is set.
	bool FailFolders = false;
};
