#pragma once
#include "net/channel/Channel.h"

class UDownload;

// A channel that carries one package file from the server to a client
// that lacks it. The client's download opens it with the package's GUID;
// the server checks the request against the connection's package map,
// opens the file and streams it in reliable bunches as fast as the
// connection allows, the last one closing the channel. The client may
// cancel an optional file with "SKIP". The receiving side hands every
// payload to its download and tells it when the channel ends.
class UFileChannel : public UChannel
{
	DECLARE_CLASS(UFileChannel, UChannel, UObject)
public:
	static constexpr INT SourceFilenameSize = 256;
	// Receiving side: the download that opened the channel.
	UDownload* Download = nullptr;
	// Sending side: the file being sent, from acceptance to the last bunch.
	FArchive* SendFile = nullptr;
	TCHAR SourceFilename[SourceFilenameSize] = {};
	INT PackageIndex = 0;
	INT SentData = 0;

	UFileChannel() {}
	static void StaticConstructor(UObject* Defaults);
	void Destroy() override;

	// "File='name', Sent=n/size " (or "Received=") and the channel's state.
	FString Describe() override;
	// Receiving side: the payload goes to the download. Sending side: a
	// request, or "SKIP" while a transfer runs; anything else is refused.
	void ReceivedBunch(FInBunch& Bunch) override;
	// Flushes the connection every frame; on the sending side streams the
	// file while the connection is ready.
	void Tick() override;

	// Whether the "lanplay" switch asks the transfers to saturate the link
	// (the command line is read once).
	static bool LanPlay();

private:
	// Refuses the request: an unreliable empty bunch that closes.
	void Refuse();
	// Searches the map for the request's GUID; 1 when a file was opened.
	bool AcceptRequest(const FGuid& Guid);
	// The package's size from the map (0 when the entry is gone).
	INT PackageFileSize() const;
};
