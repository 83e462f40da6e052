#pragma once
#include "core/files/FileManager.h"

// A file manager that stands in front of another one: the slots it does
// not answer itself go to the wrapped manager (and give the null answers
// when there is none).
class FFileManagerWrapper : public FFileManager
{
public:
	virtual FFileManager* WrappedManager() const = 0;

	SQWORD GetGlobalTime(const TCHAR* Name) override;
	UBOOL MakeDirectory(const TCHAR* Path, UBOOL Tree = 0) override;
	UBOOL DeleteDirectory(const TCHAR* Path, UBOOL RequireExists = 0, UBOOL Tree = 0) override;
	UBOOL SetGlobalTime(const TCHAR* Name) override;
	TArray<FString> FindFiles(const TCHAR* Wildcard, UBOOL Files, UBOOL Directories) override;
	UBOOL SetDefaultDirectory(const TCHAR* Dir) override;
	FString GetDefaultDirectory() override;
};
