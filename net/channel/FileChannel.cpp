#include "net/channel/FileChannel.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/files/FileManager.h"
#include "engine/level/Level.h"
#include "net/connection/NetConnection.h"
#include "net/download/Download.h"
#include "net/driver/NetDriver.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS_FULL(UFileChannel, "Engine", "FileChannel", CF_Transient, "System", &UFileChannel::StaticConstructor)

namespace
{
	// The answer to "lanplay": -1 until the first file channel asks.
	ENGINE_IMAGE_DATA INT LanPlayAnswer = -1;
}

void UFileChannel::StaticConstructor(UObject* Defaults)
{
	ChannelClassTable[CHANNEL_File] = Defaults->Class;
	((UFileChannel*)Defaults)->ChannelType = CHANNEL_File;
}

bool UFileChannel::LanPlay()
{
	if (LanPlayAnswer < 0)
		LanPlayAnswer = ParseSwitch(GetCommandLineText(), "lanplay") ? 1 : 0;
	return LanPlayAnswer == 1;
}

INT UFileChannel::PackageFileSize() const
{
	UPackageMap* Map = Connection ? Connection->PackageMap : nullptr;
	if (!Map || PackageIndex < 0 || PackageIndex >= Map->List.Num)
		return 0;
	return Map->List[PackageIndex].FileSize;
}

FString UFileChannel::Describe()
{
	FString Text;
	if (OpenedHere)
		Text = FString::Printf("File='%s', %s=%i/%i ", Download ? Download->TempFilename : "", "Received", Download ? Download->Transfered : 0,
			PackageFileSize());
	else
		Text = FString::Printf("File='%s', %s=%i/%i ", SourceFilename, "Sent", SentData, PackageFileSize());
	return Text + UChannel::Describe();
}

void UFileChannel::Refuse()
{
	FOutBunch Bunch(this, 1);
	if (Bunch.IsError)
		return;
	Bunch.bReliable = 0;
	SendBunch(&Bunch, 0);
}

bool UFileChannel::AcceptRequest(const FGuid& Guid)
{
	UNetConnection* C = Connection;
	UPackageMap* Map = C->PackageMap;
	UNetDriver* Driver = C->Driver;
	if (!Map || !Driver || !GlobalFileManager)
		return false;
	for (INT i = 0; i < Map->List.Num; i++)
	{
		const FPackageInfo& Info = Map->List[i];
		if (Info.Guid != Guid || Info.FileName.IsEmpty())
			continue;
		if (Driver->MaxDownloadSize > 0 && GlobalFileManager->FileSize(*Info.FileName) > Driver->MaxDownloadSize)
			return false;
		// A name the buffer cannot hold whole is refused: cut short it
		// could name another file.
		if (Info.FileName.Len() >= SourceFilenameSize)
			continue;
		StrCopyBounded(SourceFilename, sizeof(SourceFilename), *Info.FileName);
		if (!Driver->Notify || !Driver->Notify->CanSendFile(C, i))
			continue;
		// The package's size is what the client was told: a file that
		// differs from it now is not the announced one.
		if (GlobalFileManager->FileSize(SourceFilename) != Info.FileSize)
			continue;
		if (FArchive* Reader = GlobalFileManager->CreateFileReader(SourceFilename, 0, nullptr))
		{
			SendFile = Reader;
			PackageIndex = i;
			SentData = 0;
			return true;
		}
	}
	return false;
}

void UFileChannel::ReceivedBunch(FInBunch& Bunch)
{
	if (OpenedHere)
	{
		if (Download)
			Download->ReceiveData(Bunch.GetData(), Bunch.GetNumBytes());
		return;
	}
	UNetConnection* C = Connection;
	UNetDriver* Driver = C ? C->Driver : nullptr;
	if (!Driver || !Driver->AllowDownloads)
	{
		Refuse();
		return;
	}
	if (SendFile)
	{
		FString Text;
		Bunch << Text;
		if (!Bunch.IsError && !strcasecmp(*Text, "SKIP"))
		{
			UPackageMap* Map = C->PackageMap;
			if (Map && PackageIndex >= 0 && PackageIndex < Map->List.Num)
				Map->List.Remove(PackageIndex);
			return;
		}
		Refuse();
		return;
	}
	FGuid Guid;
	Bunch << Guid;
	if (Bunch.IsError || !AcceptRequest(Guid))
		Refuse();
}

void UFileChannel::Tick()
{
	UChannel::Tick();
	UNetConnection* C = Connection;
	if (!C)
		return;
	C->bFlushThisFrame = 1;
	// A refused request waits for nothing (its close was not reliable):
	// the channel goes now, so that the peer's next request at this index
	// opens a new one instead of meeting a closing channel that ignores it.
	if (!OpenedHere && Closing && !SendFile && OutQueueCount == 0)
	{
		UObject::DeleteObject(this);
		return;
	}
	while (SendFile && !OpenedHere)
	{
		// The packet's room can be a little more than a bunch holds (its
		// header's largest size is kept free): a bunch never takes more
		// than it can carry, so no byte is read from the file and lost.
		const INT BunchBytes = (C->MaxPacketSize * 8 - UNetConnection::MaxBunchHeaderBits) / 8;
		const INT Room = MaxSendBytes() < BunchBytes ? MaxSendBytes() : BunchBytes;
		if (!IsNetReady(LanPlay() ? 1 : 0) || Room == 0)
			break;
		const INT Remaining = PackageFileSize() - SentData;
		FOutBunch Bunch(this, Room >= Remaining ? 1 : 0);
		if (Bunch.IsError)
			break;
		const INT Size = Remaining < Room ? (Remaining > 0 ? Remaining : 0) : Room;
		TArray<BYTE> Buffer;
		Buffer.AddZeroed(Size);
		if (Size > 0)
			SendFile->Serialize(Buffer.Data, Size);
		SentData += Size;
		if (Size > 0)
			Bunch.Serialize(Buffer.Data, Size);
		Bunch.bReliable = 1;
		const bool Last = Bunch.bCloses != 0;
		// A bunch that could not go (it never should) ends the transfer
		// rather than leaving a hole in the file.
		if (Bunch.IsError || SendBunch(&Bunch, 0) == INDEX_NONE)
		{
			delete SendFile;
			SendFile = nullptr;
			Close();
			break;
		}
		C->FlushNet();
		if (Last)
		{
			delete SendFile;
			SendFile = nullptr;
		}
	}
}

void UFileChannel::Destroy()
{
	if (DestroyThroughConnection())
		return;
	if (SendFile)
	{
		delete SendFile;
		SendFile = nullptr;
	}
	if (UDownload* D = Download)
	{
		Download = nullptr;
		if (!(D->Flags & OF_Unreached))
		{
			D->DownloadDone();
			UObject::DeleteObject(D);
		}
	}
	UChannel::Destroy();
}
