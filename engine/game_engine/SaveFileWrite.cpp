/*
 * Saves a package in two passes: the saver fills a temporary file, then its bytes are read back
 * and copied through a replacing writer to the real name.
 */
#include "engine/game_engine/SaveFileWrite.h"
#include "core/base/OutputDevice.h"
#include "core/files/FileManager.h"
#include "core/object/Object.h"

namespace
{
	// Puts the complete file Temp in the place of File through a replacing
	// writer; Temp goes once that is done.
	bool PutInPlace(FFileManager* Files, const FString& File, const FString& Temp)
	{
		TArray<BYTE> Bytes;
		if (!LoadFileToArray(Bytes, *Temp, Files))
			return false;
		FArchive* Writer = Files->CreateFileWriter(*File, FILEWRITE_Replace, GlobalWarn);
		if (!Writer)
			return false;
		Writer->Serialize(Bytes.GetData(), Bytes.Num);
		// Close can fail as well, so the error flag is read again after it.
		const bool Done = !Writer->IsError && Writer->Close() && !Writer->IsError;
		delete Writer;
		if (Done)
			Files->Delete(*Temp, 0, 0);
		return Done;
	}
}

bool SavePackageBeside(FFileManager* Files, UObject* Package, UObject* Base, DWORD TopLevelFlags, const FString& File)
{
	if (!Files || !Package)
		return false;
	const FString Temp = File + ".tmp";
	// Opening and closing an empty temporary first shows that the folder takes a new file, since
	// the package saver stops the program when it cannot.
	FArchive* Probe = Files->CreateFileWriter(*Temp, 0, GlobalWarn);
	const bool Opens = Probe != nullptr;
	delete Probe;
	const bool Written = Opens && UObject::SavePackage(Package, Base, TopLevelFlags, *Temp, GlobalLog) && PutInPlace(Files, File, Temp);
	if (!Written)
		Files->Delete(*Temp, 0, 0);
	return Written;
}
