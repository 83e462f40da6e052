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

	void SetFile(const std::string& Name, const std::string& Bytes) { Files[Key(Name)] = std::vector<BYTE>(Bytes.begin(), Bytes.end()); }
	bool HasFile(const std::string& Name) const { return Files.count(Key(Name)) != 0; }
	std::string GetFile(const std::string& Name) const;
	// Names of every reader made, in order.
	std::vector<std::string> Opened;
	// Writers fail while this is set.
	bool FailWrites = false;

	static std::string Key(const std::string& Name);
	std::map<std::string, std::vector<BYTE>> Files;
};
