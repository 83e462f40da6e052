/*
 * Fetches a package over a file channel of the connection: the request is a reliable bunch with
 * the GUID, and skipping is a reliable closing bunch. Channel and download point at each other
 * while linked, and Destroy breaks that link.
 */
#include "core/config/Localize.h"
#include "net/channel/FileChannel.h"
#include "net/connection/NetConnection.h"
#include "net/download/Download.h"

IMPLEMENT_CLASS(UChannelDownload, "Engine", "ChannelDownload", CF_Transient)

void UChannelDownload::Destroy()
{
	// The channel may be serving another download by now, so its pointer is cleared only if it
	// still names this one.
	if (Ch && Ch->Download == this)
		Ch->Download = nullptr;
	Ch = nullptr;
	UDownload::Destroy();
}

void UChannelDownload::Serialize(FArchive& Ar)
{
	UDownload::Serialize(Ar);
	Ar.SerializeObjectRef((UObject*&)Ch);
}

UBOOL UChannelDownload::TrySkipFile()
{
	if (!Ch || !UDownload::TrySkipFile())
		return 0;
	FOutBunch Bunch(Ch, 1);
	Bunch.bReliable = 1;
	FString Skip("SKIP");
	Bunch << Skip;
	if (!Bunch.IsError)
		Ch->SendBunch(&Bunch, 0);
	return 1;
}

void UChannelDownload::ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params, UBOOL Compression)
{
	// The base call comes first because GetInfo needs Connection and PackageIndex.
	UDownload::ReceiveFile(InConnection, InPackageIndex, Params, Compression);
	const FPackageInfo* Info = GetInfo();
	UFileChannel* Channel = Info && Connection ? (UFileChannel*)Connection->NewChannel(CHANNEL_File, 1) : nullptr;
	if (!Channel)
	{
		DownloadError(LocalizeError("ChAllocate", "Engine"));
		DownloadDone();
		return;
	}
	Ch = Channel;
	Ch->Download = this;
	Ch->PackageIndex = PackageIndex;
	FOutBunch Bunch(Ch, 0);
	Bunch.bReliable = 1;
	FGuid Guid = Info->Guid;
	Bunch << Guid;
	Ch->SendBunch(&Bunch, 0);
	Connection->FlushNet();
}
