#pragma once
#include "sound/tumsa/tools/SndTool.h"

// The renderer the tool manager drives: it owns the output and the
// hardware voices and plays the tool chain on its single input. The
// console's renderer implements it; exactly one exists at a time, held in
// the sound engine's renderer global (sound/tumsa/manager/SndManager.h).

struct SndResource;
struct SndMicrophone;
// The output settings the project gives the renderer: four 16.16 words.
struct SndOutputParams
{
	SndFixed Words[4];
};
struct SndSampleRecord;

class TRenderer
{
public:
	static void* operator new(size_t Size) noexcept;
	static void operator delete(void* Block) noexcept;

	TRenderer() = default;
	TRenderer(const TRenderer&) = delete;
	TRenderer& operator=(const TRenderer&) = delete;

	virtual INT AttachInput(TTool* Input) = 0;
	virtual INT ReplaceInput(TTool* Input, INT Id) = 0;
	virtual INT DetachInput(INT Id) = 0;
	virtual INT IsInputFormatSupported(const SndFormat& Format) = 0;
	// 1 stereo, 3 surround.
	virtual INT GetMixingMode() = 0;
	virtual void GetVoicePools(const INT** OutLimits, INT* OutCount) = 0;
	// 16.16; 0.
	virtual SndFixed GetLatencyTime();
	// 16.16 seconds: GetLatencyTime's answer.
	virtual SndFixed GetLatency();
	// How long produced frames take to be heard, 16.16 seconds.
	virtual SndFixed GetOutputLatency() = 0;
	virtual INT GetVoiceCount() = 0;
	// Once per frame.
	virtual void Update() = 0;
	virtual void SetOutputParams(const SndOutputParams& Params) = 0;
	virtual void AddMicrophone(const SndMicrophone* Description) = 0;
	virtual void UpdateMicrophone(const SndMicrophone* Description) = 0;
	virtual void RemoveMicrophone() = 0;
	virtual INT IsReady() = 0;
	virtual void Stop() = 0;
	virtual void SetEffect(DWORD EffectKey) = 0;
	virtual INT IsEffectSupported(DWORD EffectKey) = 0;
	virtual INT LoadSample(const SndSampleRecord* Record, SndResource* Resource) = 0;
	// BankSize: the bank block's bytes, which the record's data must lie in.
	virtual INT PrepareSample(const SndSampleRecord* Record, SndResource* Resource, void* BankBlock, DWORD BankSize) = 0;
	virtual void DescribeSample(const SndSampleRecord* Record, SndResource* Resource, void* DataBlock) = 0;
	virtual void ReleaseSample(SndResource* Resource, INT FreeData) = 0;
	// A transfer id, or -1.
	virtual INT PrepareHardwareSample(const SndSampleRecord* Record, SndResource* Resource, void* BankBlock, DWORD BankSize) = 0;
	// 2 while the transfer runs, 3 once it is complete.
	virtual INT GetTransferState(INT TransferId) = 0;
	// Kind not 0, 16 bits, 1 or 2 channels: copies the format, 1; else 0.
	virtual INT Initialize(const SndFormat& Format);
	virtual ~TRenderer() = default;

	void GetOutputFormat(SndFormat* Out) const { *Out = OutputFormat; }

protected:
	INT InputCount = 0;
	SndFormat OutputFormat = {0, 0, 0, 0};
};
