#pragma once
// Package transfers over the test transport: the server end's package map
// lists files of the in-memory file manager, the client end's the same
// packages as a server's "USES" lines would, and each side's driver tells
// a recording notify object what happens. The client asks as the pending
// level does (UNetConnection::StartDownload); the cache folder is "Cache"
// and the engine's texts come from an "Engine.int" of the test's own.
#include "core/config/ConfigCache.h"
#include "net/channel/FileChannel.h"
#include "net/download/Download.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/FileChannelWorld.h"

#include <memory>
#include <string>
#include <vector>

class FDownloadNotify : public FTestNetNotify
{
public:
	// The entry whose sending the server refuses (-1: none).
	INT RefuseSendIndex = -1;
	std::vector<INT> SendAsked;
	// "index|error|skipped" for each report, "message|title" for each
	// progress line.
	std::vector<std::string> Received;
	std::vector<std::string> Progress;
	UBOOL CanSendFile(UObject* Connection, INT PackageIndex) override;
	void FileReceived(UObject* Connection, INT PackageIndex, const TCHAR* Error, UBOOL bSkipped) override;
	void ShowProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds) override;
};

class DownloadTest : public NetTest
{
protected:
	std::unique_ptr<FTestNetLink> Link;
	FDownloadNotify ServerSide, ClientSide;
	// Made after the object system starts (its maps live in the engine heap).
	FDownloadSettings Settings;
	INT SavedStarted = 0;
	INT SavedLanguage = 0;

	void SetUp() override;
	void TearDown() override;

	// A package file of exactly Size bytes whose summary has the GUID and
	// the flags (a valid empty package, padded).
	static std::string PackageBytes(const FGuid& Guid, INT Size, DWORD Flags = FPackageInfo::PKG_AllowDownload);
	// Lists a package on the server end (the file, when Bytes is not
	// empty, under FileName) and returns its index there.
	INT AddServerPackage(const char* Name, const FGuid& Guid, const std::string& FileName, const std::string& Bytes, INT AnnouncedSize = -1);
	// Lists a package on the client end as "USES" would; its index.
	INT AddClientPackage(const char* Name, const FGuid& Guid, INT Size, DWORD Flags = FPackageInfo::PKG_AllowDownload, const char* FileName = "");
	// Frames of both sides.
	void Frames(INT Count);
	// The server end's file channel (the client's request opens index 1).
	UFileChannel* ServerChannel() const;
	UChannelDownload* ClientDownload() const;
	// Files of the cache folder, by name.
	std::vector<std::string> CacheFiles() const;
};
