#include "core/StartupFlags.h"
#include "core/CoreGlobals.h"
#include "core/DevicePaths.h"
#include "core/PlatformTime.h"

#include <cstring>


namespace
{
	bool IsBlank(TCHAR C)
	{
		return C == ' ' || C == '\t' || C == '\r' || C == '\n';
	}

	bool IsWordChar(TCHAR C)
	{
		return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
	}

	// A whole word after "-" or "/" that starts the line or follows a blank.
	bool HasSwitch(const TCHAR* Line, const TCHAR* Name)
	{
		INT N = (INT)strlen(Name);
		for (const TCHAR* P = Line; *P; P++)
		{
			if ((*P != '-' && *P != '/') || (P > Line && !IsBlank(P[-1])))
				continue;
			if (StrCompareNoCaseN(P + 1, Name, N) == 0 && !IsWordChar(P[1 + N]))
				return true;
		}
		return false;
	}

	void ReadStartMap(const TCHAR* Line)
	{
		StartMapName[0] = 0;
		while (IsBlank(*Line))
			Line++;
		if (*Line == '-' || *Line == '/')
			return;
		INT Len = 0;
		while (Line[Len] && !IsBlank(Line[Len]) && Line[Len] != '?')
			Len++;
		// The extension goes: the last "." after the last folder separator.
		for (INT i = Len - 1; i >= 0 && Line[i] != '/' && Line[i] != '\\'; i--)
		{
			if (Line[i] == '.')
			{
				Len = i;
				break;
			}
		}
		if (Len > START_MAP_NAME_SIZE - 1)
			Len = START_MAP_NAME_SIZE - 1;
		memcpy(StartMapName, Line, (size_t)Len);
		StartMapName[Len] = 0;
	}
}

void SetupFlagsFromCommandLine()
{
	const TCHAR* Line = GetCommandLineText();
	LinearLoadReplay = HasSwitch(Line, "ll");
	LinearLoadRecord = HasSwitch(Line, "sle");

	if (strstr(Line, "-HOST"))
		SetDataRoot(DATA_ROOT_Host);
	else if (strstr(Line, "-MSHOST") || strstr(Line, "-MSUMD"))
		SetDataRoot(DATA_ROOT_MemoryStick);
	else
		SetDataRoot(DATA_ROOT_Disc);
	if (GetDataRoot() == DATA_ROOT_MemoryStick)
		EnterMemoryStickGameDir();

	ReadStartMap(Line);
	MenuMapMode = StrFindNoCase(StartMapName, "menumap") != nullptr;
}

