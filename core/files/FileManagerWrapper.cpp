/*
 * Hands time, folder and search calls on to the manager that WrappedManager answers. It is asked
 * anew on each call and no pointer is kept here, so a derived class may change its target at any
 * moment. Slots not overridden here, such as IsReadOnly, keep the base class's behaviour unless a
 * derived class overrides them.
 */
#include "core/files/FileManagerWrapper.h"

SQWORD FFileManagerWrapper::GetGlobalTime(const TCHAR* Name)
{
	FFileManager* M = WrappedManager();
	return M ? M->GetGlobalTime(Name) : 0;
}

UBOOL FFileManagerWrapper::MakeDirectory(const TCHAR* Path, UBOOL Tree)
{
	FFileManager* M = WrappedManager();
	return M ? M->MakeDirectory(Path, Tree) : 0;
}

UBOOL FFileManagerWrapper::DeleteDirectory(const TCHAR* Path, UBOOL RequireExists, UBOOL Tree)
{
	FFileManager* M = WrappedManager();
	return M ? M->DeleteDirectory(Path, RequireExists, Tree) : 0;
}

UBOOL FFileManagerWrapper::SetGlobalTime(const TCHAR* Name)
{
	FFileManager* M = WrappedManager();
	return M ? M->SetGlobalTime(Name) : 0;
}

TArray<FString> FFileManagerWrapper::FindFiles(const TCHAR* Wildcard, UBOOL Files, UBOOL Directories)
{
	FFileManager* M = WrappedManager();
	return M ? M->FindFiles(Wildcard, Files, Directories) : TArray<FString>();
}

UBOOL FFileManagerWrapper::SetDefaultDirectory(const TCHAR* Dir)
{
	FFileManager* M = WrappedManager();
	return M ? M->SetDefaultDirectory(Dir) : 0;
}

FString FFileManagerWrapper::GetDefaultDirectory()
{
	FFileManager* M = WrappedManager();
	return M ? M->GetDefaultDirectory() : FString();
}
