#pragma once
// Test support for the file channel's fuzz target and its corpus replay:
// a server end and a client end joined by the test transport, whose
// package maps list the same package ("Pkg", a file of the in-memory
// manager on the server) and one whose file is missing ("Gone"); the
// client keeps what it receives in the cache folder "Cache" with the
// extension ".uxx".
#include "tests/support/TestNetTransport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class USystem;
class FConfigCacheIni;
class FConfigCache;
class FFileManager;

// What a download needs of the engine, set up in an object system over the
// in-memory file manager: the system object's cache folder "Cache" with
// the extension ".uxx", the engine's texts from an "Engine.int" of the
// manager holding EngineTexts, and the platform file manager made the
// global one. Stop puts the globals back.
struct FDownloadSettings
{
	USystem* System = nullptr;
	FConfigCacheIni* Texts = nullptr;
	FConfigCache* SavedConfig = nullptr;
	FFileManager* SavedPlatform = nullptr;
	void Start(const char* EngineTexts);
	void Stop();
};

// A link whose server end allows downloads, with its control channel open
// (the server end hears nothing before), each end's driver telling its
// notify object.
FTestNetLink* MakeDownloadLink(FTestNetNotify* ServerNotify, FTestNetNotify* ClientNotify);

struct FFileChannelWorld
{
	FTestNetLink* Link = nullptr;
	FDownloadSettings Settings;
	// The package both ends list: its GUID, and its bytes on the server.
	static const FGuid PackageGuid;
	static const std::string& PackageBytes();

	bool Start();
	void Stop();
};

// One input: its first byte chooses the side and the package, the rest is a
// run of bunches, each a control byte (bit 0: the bunch closes the channel
// after it is read), a length byte and that many payload bytes, cut short
// at the input's end.
//   side 0 (first byte even): a fresh server-side file channel reads the
//     bunches as a client's requests (a GUID, "SKIP") and sends while it
//     may; it never holds more than one file, nor sends more than that
//     file's size.
//   side 1: the client's download of the chosen package (first byte bit
//     1: the missing one) over its file channel reads them as the file's
//     data; it never takes more than the announced size, and when the
//     channel goes nothing is left in the cache but the announced package
//     and the cache's index.
// Null when every rule holds, else what broke.
const char* RunFileChannelFuzzInput(FFileChannelWorld& World, const uint8_t* Bytes, size_t Size);

// The seeds, by name: requests for the package, for an unknown GUID and a
// skip; the package's bytes as the server sends them (whole, cut, one byte
// more, with another GUID), and for the missing package.
std::vector<std::pair<std::string, std::string>> FileChannelSeeds();
