#include "engine/game_engine/SaveFileNames.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/containers/TextParse.h"
#include "core/files/DevicePaths.h"
#include "core/files/FileManager.h"
#include "core/files/SystemPath.h"
#include "core/object/CoreClasses.h"
#include "platform/ImageSection.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
	// The last SavePath refused in the log (a plain buffer: no heap block
	// outlives the engine's heap).
	ENGINE_IMAGE_DATA TCHAR RefusedSavePath[256] = "";
}

FString SaveFolder()
{
	const TCHAR* Folder = GlobalSystem ? *GlobalSystem->SavePath : "";
	if (const TCHAR* Why = DataDeviceNameRefusal(Folder))
	{
		// Said once for each value the ini gives.
		if (strncmp(RefusedSavePath, Folder, sizeof(RefusedSavePath) - 1) != 0)
		{
			StrCopyBounded(RefusedSavePath, sizeof(RefusedSavePath), Folder);
			GlobalWarn->Logf("The save folder SavePath=%s is refused (%s): the saves go to the System folder", Folder, Why);
		}
		Folder = "";
	}
	switch (GetDataRoot())
	{
	case DATA_ROOT_Host:
		// The host's folder holds the System folder's files at its top and
		// the disc's other folders beside them, so inside it.
		if (Folder[0] == '.' && Folder[1] == '.' && (Folder[2] == '/' || Folder[2] == '\\' || !Folder[2]))
			Folder += Folder[2] ? 3 : 2;
		return FString(Folder);
	case DATA_ROOT_Disc:
		// The disc takes no files: its saves go to the memory stick, where
		// a boot from the stick keeps them.
		return FString::Printf("ms0:%s", Folder);
	default:
		return FString(Folder);
	}
}

FString SaveFolderPrefix()
{
	const FString Folder = SaveFolder();
	const INT Length = Folder.Len();
	if (Length == 0 || (*Folder)[Length - 1] == ':')
		return Folder;
	return Folder + "/";
}

UBOOL MakeSaveFolder(FFileManager* Files)
{
	const FString Folder = SaveFolder();
	const INT Length = Folder.Len();
	if (Length == 0 || (*Folder)[Length - 1] == ':')
		return 1;
	return Files && Files->MakeDirectory(*Folder, 1);
}

FString HubFileName(INT Depth)
{
	return FString::Printf("%sGame%i.usa", *SaveFolderPrefix(), Depth);
}

FString SaveGameFileName(INT SaveNumber)
{
	return FString::Printf("%sSave%i.usa", *SaveFolderPrefix(), SaveNumber);
}

FString SavedHubFileName(INT SaveNumber, INT Depth)
{
	return FString::Printf("%sSave%i_Game%i.usa", *SaveFolderPrefix(), SaveNumber, Depth);
}

INT ParseSaveNumber(const TCHAR* Text)
{
	const long Number = strtol(Text, nullptr, 10);
	return Number > INT_MAX ? INT_MAX : Number < INT_MIN ? INT_MIN
														 : (INT)Number;
}
