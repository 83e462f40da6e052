#include "engine/game_engine/SaveFileNames.h"
#include "core/base/CoreGlobals.h"
#include "core/files/SystemPath.h"
#include "core/object/CoreClasses.h"

#include <climits>
#include <cstdlib>

FString SaveFolderPrefix()
{
	const TCHAR* Folder = GlobalSystem ? *GlobalSystem->SavePath : "";
	if (!*Folder || !IsDataDeviceName(Folder))
		return FString();
	return FString::Printf("%s/", Folder);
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
