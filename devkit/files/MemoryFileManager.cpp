#include "devkit/files/MemoryFileManager.h"

#include <cctype>
#include <cstring>

namespace
{
	class FMemoryReader : public FArchive
	{
	public:
		explicit FMemoryReader(const std::vector<BYTE>& InBytes) : Bytes(InBytes) { IsLoading = 1; IsPersistent = 1; }
		void Serialize(void* Data, INT Length) override
		{
			if (Length <= 0)
				return;
			if ((size_t)Pos + (size_t)Length > Bytes.size())
			{
				IsError = 1;
				memset(Data, 0, (size_t)Length);
				return;
			}
			memcpy(Data, Bytes.data() + Pos, (size_t)Length);
			Pos += Length;
		}
		INT Tell() override { return Pos; }
		INT TotalSize() override { return (INT)Bytes.size(); }
		void Seek(INT InPos) override { if (InPos >= 0 && (size_t)InPos <= Bytes.size()) Pos = InPos; else IsError = 1; }
	private:
		std::vector<BYTE> Bytes;
		INT Pos = 0;
	};

	class FMemoryWriter : public FArchive
	{
	public:
		FMemoryWriter(std::vector<BYTE>& InTarget, bool Append) : Target(InTarget)
		{
			IsSaving = 1;
			IsPersistent = 1;
			if (!Append)
				Target.clear();
			Pos = (INT)Target.size();
		}
		void Serialize(void* Data, INT Length) override
		{
			if (Length <= 0)
				return;
			if ((size_t)Pos + (size_t)Length > Target.size())
				Target.resize((size_t)Pos + (size_t)Length);
			memcpy(Target.data() + Pos, Data, (size_t)Length);
			Pos += Length;
		}
		INT Tell() override { return Pos; }
		void Seek(INT InPos) override { Pos = InPos; }
	private:
		std::vector<BYTE>& Target;
		INT Pos;
	};
}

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
	return new FMemoryReader(It->second);
}

FArchive* FMemoryFileManager::CreateFileWriter(const TCHAR* Name, DWORD Flags, FOutputDevice*)
{
	if (FailWrites)
		return nullptr;
	if ((Flags & FILEWRITE_NoReplaceExisting) && HasFile(Name))
		return nullptr;
	return new FMemoryWriter(Files[Key(Name)], (Flags & FILEWRITE_Append) != 0);
}

UBOOL FMemoryFileManager::Delete(const TCHAR* Name, UBOOL RequireExists, UBOOL)
{
	size_t Erased = Files.erase(Key(Name));
	return Erased || !RequireExists;
}
