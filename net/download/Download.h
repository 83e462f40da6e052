#pragma once
#include "core/object/CoreClasses.h"

class UNetConnection;
class UFileChannel;

// The base of the ways a client receives a package file it lacks (the
// server names them with "DLMGR" lines). A download writes what arrives to
// a temporary file in the cache folder, checks it against the package the
// server announced, moves it into the cache under the package's GUID,
// names it in the cache's index ("cache.ini") and tells the driver's
// notify object how it ended. The base receives whatever its method hands
// it; UChannelDownload brings the file over a file channel.
class UDownload : public UObject
{
	DECLARE_CLASS(UDownload, UObject, UObject)
public:
	static constexpr INT TextSize = 256;
	UNetConnection* Connection = nullptr;
	INT PackageIndex = 0;
	// The entry is found again through Connection and PackageIndex at each
	// use: the package map's list may move its entries.
	FArchive* RecvFileAr = nullptr;
	TCHAR TempFilename[TextSize] = {};
	TCHAR Error[TextSize] = {};
	INT Transfered = 0;
	INT SkippedFile = 0;

	UDownload() {}
	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// Skips the file being received: only an optional package, once its
	// data has started.
	virtual UBOOL TrySkipFile();
	// Binds the download to entry InPackageIndex of the connection's
	// package map (the parameters and compression are not used).
	virtual void ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params, UBOOL Compression);
	// One piece of the file, in order.
	virtual void ReceiveData(const BYTE* Data, INT Count);
	virtual void Tick() {}
	// Keeps the first error of the transfer.
	virtual void DownloadError(const TCHAR* Text);
	// Ends the transfer: checks what arrived, keeps it in the cache or
	// deletes it, and reports to the driver's notify object.
	virtual void DownloadDone();

	// The package entry being received, or null when the connection or
	// its map no longer has it.
	FPackageInfo* GetInfo() const;
	// The package's name, as the progress and error texts show it.
	FString PackageName() const;
	// The cache folder ("CachePath" of the system object).
	static FString CacheFolder();
	// The name a package of this GUID has in the cache: the folder, the
	// 32 hexadecimal digits and the cache's extension.
	static FString CacheFileName(const FGuid& Guid);
	// Starts the cache for this run: the temporary files of downloads that
	// a stop cut short (and the unfinished replacements of its files) are
	// removed. Once a run, before the first connection to a server.
	static void StartCache();

protected:
	// The notify object of the connection's driver, or null.
	class FLevelNetNotify* Notify() const;
	// Whether the finished temporary file is the announced package: its
	// size, its tag and the GUID of its summary; and that no file of the
	// disc would be replaced by it.
	bool CheckReceivedFile(const FPackageInfo& Info, const FString& Destination);
	void Report(const TCHAR* Message, const TCHAR* Title);
};

// The only download method: the file comes over a file channel of the
// same connection, asked for by the package's GUID.
class UChannelDownload : public UDownload
{
	DECLARE_CLASS(UChannelDownload, UDownload, UObject)
public:
	UFileChannel* Ch = nullptr;

	UChannelDownload() {}
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	// Sends "SKIP" in the bunch that closes the channel when the base
	// agrees.
	UBOOL TrySkipFile() override;
	// Opens the file channel and sends the GUID at once; without a free
	// channel the download ends with "ChAllocate".
	void ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params, UBOOL Compression) override;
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

// A value to write into an ini file: line breaks and brackets removed, so
// that it can neither end its line nor start a section.
FString IniSafeValue(const TCHAR* Text);
