#include "devkit/files/MemoryFileManager.h"
#include "devkit/serialize/VectorArchive.h"

#include <cctype>

std::string FMemoryFileManager::Key(const std::string& Name)
{
	std::string K;
	for (char C : Name)
		K += C == '\\' ? '/' : (char)toupper((unsigned char)C);
	return K;
}

std::string FMemoryFileManager::GetFile(const std::string& Name) const
{
	auto It = Files.find(Key(Name));
	return It == Files.end() ? std::string() : std::string(It->second.begin(), It->second.end());
}

FArchive* FMemoryFileManager::CreateFileReader(const TCHAR* Name, DWORD, FOutputDevice*)
{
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
