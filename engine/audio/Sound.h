#pragma once
#include "core/containers/LazyArray.h"
#include "core/containers/String.h"
#include "core/object/NativeMembers.h"
#include "core/object/Object.h"

class UAudioSubsystem;
class USound;

// The audio subsystem that sounds reach: published by the sound engine's
// subsystem from a successful Init until its Destroy. While it is empty,
// sounds do nothing audio-related.
extern UAudioSubsystem* GlobalAudio;

// The sample bytes of a sound, left in the package file until needed, with
// a link back to their sound.
class FSoundData : public TLazyArray
{
public:
	explicit FSoundData(USound* InOwner) : Owner(InOwner) {}

	// Brings the bytes in. No bytes: the sound's duration is 0 and it is
	// registered with the published audio subsystem; bytes just read from
	// the package: the duration is measured, then the sound registered;
	// bytes already in memory: nothing.
	void Load() override;
	// The sound's length in seconds: "TUMSA" data from its RIFF WAVE
	// header (0 when the header does not parse), any other kind from the
	// published audio subsystem (0 without one).
	FLOAT GetPeriod();

private:
	USound* Owner;
};

// A playable sound, loaded from packages. Nearly every sound of the game is
// a reference to an event of the sound engine ("TumsaEvent": no sample
// data, the event's id, and maybe lip-sync records); "TumsaGen" sounds
// were generated for the sound engine; "TUMSA" ones hold RIFF WAVE data;
// any other kind holds data whose length the audio subsystem knows.
class USound : public UObject
{
	DECLARE_CLASS(USound, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/audio/SoundMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USound();

	// The file types.
	static FName EventType();     // "TumsaEvent"
	static FName GeneratedType(); // "TumsaGen"
	static FName WaveType();      // "TUMSA"

	// Stored form: the object part; the file type; then by type (see
	// Sound.cpp). Archives that neither load nor save stop after the type.
	void Serialize(FArchive& Ar) override;
	// Tells the published audio subsystem that the sound goes.
	void Destroy() override;

	virtual FSoundData& GetData() { return Data; }
	// Reads the whole file into LipSyncData; true when the read worked.
	virtual UBOOL LoadLipSyncFile(const TCHAR* Path);
	virtual FName GetFileType() { return FileType; }
	virtual void SetFileType(FName Type) { FileType = Type; }
	virtual const TCHAR* GetSourceText() { return *SourceText; }
	virtual INT GetAuxHandle() { return AuxHandle; }
	virtual void SetAuxHandle(INT Handle) { AuxHandle = Handle; }
	virtual INT GetPackageWord() { return PackageWord; }
	virtual void SetPackageWord(INT Word) { PackageWord = Word; }
	virtual INT GetLipSyncSize() { return LipSyncData.Num; }
	// Copies the lip-sync bytes (GetLipSyncSize of them) to Dest.
	virtual void CopyLipSync(void* Dest);
	virtual FLOAT GetAuxFloat1() { return AuxFloat1; }
	// The length in seconds, measured once (FSoundData::GetPeriod) and kept.
	virtual FLOAT GetDuration();
	virtual FLOAT GetAuxFloat2() { return AuxFloat2; }
	virtual FLOAT GetAuxFloat3() { return AuxFloat3; }
	virtual INT GetAuxInt() { return AuxInt; }
	virtual void SetDuration(FLOAT Seconds) { Duration = Seconds; }
	// Runs the data's Load.
	virtual void LoadData() { Data.Load(); }

	// The lip-sync file of an event sound:
	// "../LipSyncData/<outer's name>/<name>.LS".
	FString LipSyncPath() const;
};
