#pragma once
#include "core/object/CoreClasses.h"

// The base of the ways a client receives a package file it lacks (the
// server names them with "DLMGR" lines). The transfers themselves come
// with the file channel; the base receives nothing and skips nothing.
class UDownload : public UObject
{
	DECLARE_CLASS(UDownload, UObject, UObject)
public:
	UDownload() {}
	// Skips the file being received: 1 when it could.
	virtual UBOOL TrySkipFile() { return 0; }
};

// One download method a server offered a connection, in offer order.
struct FDownloadMethod
{
	UClass* Class = nullptr;
	FString ClassName;
	FString Params;
	UBOOL Compression = 0;
};

// The class a "DLMGR" line names ("Package.Class"), only when it is a
// download class already registered: a name that is not one is refused,
// never loaded (a name could otherwise load any package).
UClass* FindRegisteredDownloadClass(const TCHAR* Name);
