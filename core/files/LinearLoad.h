#pragma once
#include "core/base/CoreGlobals.h"
#include "core/files/FileManagerWrapper.h"

// Linear loading. A recording boot (switch "sle") appends every byte its
// load reads, and every file size and package location it asks for, to one
// stream file (".LIN"); a replaying boot (switch "ll") takes the same
// answers in the same order from that stream, reading it front to back.
//
// Stream layout: plain bytes in the order the events happened, numbers
// 32-bit little-endian.
//   FileSize through the linear-load manager   the size (-1 when missing)
//   a read of n bytes through a reader         the n bytes
//   FindPackageFile, not found                 marker, 0
//   FindPackageFile, found                     marker, 1, n, n path bytes, 0
//   other subsystems                           their own records
// Reads of names holding ".ini" or ".int" (with case) never enter it.
//
// Everything read from a stream is untrusted: a stream that ends early sets
// its error, and reads that find no bytes deliver zeros with the reader's
// error set.

// The word FindPackageFile's records start with; a replay finds its place
// again by skipping words up to it.
constexpr DWORD LINEAR_LOAD_MARKER = 0x23232323;

// Whether "sle" and "ll" were on the command line (never cleared; the
// current states are LinearLoadRecord and LinearLoadReplay).
extern UBOOL LinearLoadRecordGiven;
extern UBOOL LinearLoadReplayGiven;
// Set by the game engine while it travels or loads a map: readers then
// bypass the stream.
extern UBOOL LinearLoadSuspended;
// Set by a serialiser around bytes a replay never reads (a model's render
// sections): the recording readers then leave them out of the stream.
extern UBOOL LinearLoadRecordSuppressed;
// The stream writer while recording, the stream reader while replaying.
extern FArchive* RecordStream;
extern FArchive* ReplayStream;
// The manager every linear-load manager wraps; each construction sets it.
extern FFileManager* LinearLoadWrappedManager;

// The file manager of a linear load: readers it makes record into or
// replay from the stream; sizes come from or go into the stream. The other
// operations go to the wrapped manager (slot 5 answers 0; Move and the
// slots from 15 on are the interface's own).
class LinearLoadFileManager : public FFileManagerWrapper
{
public:
	LinearLoadFileManager(FFileManager* Wrapped, const TCHAR* InName);
	FFileManager* WrappedManager() const override { return LinearLoadWrappedManager; }

	void Init(UBOOL Startup) override;
	FArchive* CreateFileReader(const TCHAR* FileName, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	FArchive* CreateFileWriter(const TCHAR* FileName, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	INT FileSize(const TCHAR* FileName) override;
	UBOOL Delete(const TCHAR* FileName, UBOOL RequireExists = 0, UBOOL EvenReadOnly = 0) override;
	UBOOL IsReadOnly(const TCHAR* FileName) override
	{
		(void)FileName;
		return 0;
	}
	DWORD Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1, UBOOL EvenIfReadOnly = 0,
		UBOOL Attributes = 0, DWORD Mode = 0, FCopyProgress* Progress = nullptr) override;

	// The stream file's name (cut at 255 characters).
	void SetStreamName(const TCHAR* InStreamName);
	// Opens the stream through the given manager: the reader when replaying
	// now, the writer when recording now. False when a stream that is
	// needed cannot be opened.
	UBOOL OpenStreams(FFileManager* Through);

	TCHAR Name[256];
	TCHAR StreamName[256];
};

// Who hears that a replay's stream does not fit the load it replays: it
// ends before the load does (the stream's error is set as well), a size it
// answers is not the file's own, or a package look-up's record is damaged.
// The first mismatch of each opened stream is
// told, with the stream's name, what did not fit and the stream's byte
// position; the default hears nothing and the replay goes on (with zeros
// for what the stream lacks). The launcher installs its own.
class FLinearLoadMismatchHandler
{
public:
	virtual ~FLinearLoadMismatchHandler() = default;
	virtual void StreamMismatch(const TCHAR* Stream, const TCHAR* What, INT Offset)
	{
		(void)Stream;
		(void)What;
		(void)Offset;
	}
};
// Null puts the do-nothing default back.
void SetLinearLoadMismatchHandler(FLinearLoadMismatchHandler* Handler);
// A loader that finds a package damaged while a replay stream is open tells
// it here before it names the package (the bytes came from the stream);
// nothing happens without a replay stream.
void ReportLinearLoadPackageFault(const TCHAR* PackageFile);

// The stream's name: the mission's short name, "_NOSND" when sound is off,
// and ".LIN".
FString MakeLinearLoadStreamName(const TCHAR* Mission, UBOOL SoundOff);
// Deletes both streams (the writer is closed first) and clears them.
void CloseLinearLoadStreams();

// FindPackageFile's records. Record appends the answer while RecordStream
// exists. Replay skips stream words up to the marker and reads the answer
// into Out (OutSize characters with the terminator); it answers false for
// a record of "not found", for a path that does not fit (its bytes are
// skipped), and when the stream ends before a whole record.
void RecordPackageFileAnswer(UBOOL Found, const TCHAR* Path);
UBOOL ReplayPackageFileAnswer(TCHAR* Out, INT OutSize);

// Reads Count bytes of the replay stream; when the stream cannot give them
// all, the stream's error is set, Data is zero-filled and false returned.
UBOOL ReadReplayStream(void* Data, INT Count);
