#include "core/files/LinearLoad.h"
#include "core/base/OutputDevice.h"
#include "core/containers/TextParse.h"

#include <cstring>
#include "platform/ImageSection.h"

UBOOL LinearLoadRecordGiven = 0;
UBOOL LinearLoadReplayGiven = 0;
ENGINE_IMAGE_DATA UBOOL LinearLoadSuspended = 0;
ENGINE_IMAGE_DATA UBOOL LinearLoadRecordSuppressed = 0;
ENGINE_IMAGE_DATA FArchive* RecordStream = nullptr;
ENGINE_IMAGE_DATA FArchive* ReplayStream = nullptr;
ENGINE_IMAGE_DATA FFileManager* LinearLoadWrappedManager = nullptr;

namespace
{
	// Names whose reads stay out of the stream (compared with case).
	bool IsKeptOutOfStream(const TCHAR* Name)
	{
		return strstr(Name, ".ini") || strstr(Name, ".int");
	}

	bool RecordingNow()
	{
		return LinearLoadRecord && !LinearLoadSuspended && !LinearLoadRecordSuppressed && RecordStream;
	}

	// A reader of the recording run: reads through the wrapped manager's
	// reader and appends what it read to the stream.
	class FReaderSaveLinear : public FArchive
	{
	public:
		explicit FReaderSaveLinear(FArchive* InInner) : Inner(InInner)
		{
			IsLoading = 1;
			IsPersistent = 1;
		}
		~FReaderSaveLinear() override { delete Inner; }

		void Serialize(void* Data, INT Length) override
		{
			if (Length <= 0)
				return;
			Inner->Serialize(Data, Length);
			if (Inner->IsError)
				IsError = 1;
			// Bytes go in even after a failed read (the reader zero-filled
			// them), so that the stream keeps the order of the reads.
			if (RecordingNow())
				RecordStream->Serialize(Data, Length);
		}
		INT Tell() override { return Inner->Tell(); }
		INT TotalSize() override { return Inner->TotalSize(); }
		void Seek(INT Pos) override
		{
			Inner->Seek(Pos);
			if (Inner->IsError)
				IsError = 1;
		}
		UBOOL Close() override
		{
			if (!Inner->Close())
				IsError = 1;
			return !IsError;
		}

	private:
		FArchive* Inner;
	};

	// A reader of the replaying run: its reads come from the stream; its
	// seeks move only its own position. Once the load is past its linear
	// part (or suspended) it reads the real file at its position.
	class FReaderLoadLinear : public FArchive
	{
	public:
		FReaderLoadLinear(const TCHAR* InName, INT InTotalSize) : Size(InTotalSize)
		{
			IsLoading = 1;
			IsPersistent = 1;
			StrCopyBounded(Name, sizeof(Name), InName);
		}
		~FReaderLoadLinear() override { delete Inner; }

		void Serialize(void* Data, INT Length) override
		{
			if (Length <= 0)
				return;
			if (LinearLoadReplay && !LinearLoadSuspended && ReplayStream)
			{
				if (!ReadReplayStream(Data, Length))
					IsError = 1;
			}
			else if (LinearLoadReplayGiven && OpenInner())
			{
				if (Inner->Tell() != Pos)
					Inner->Seek(Pos);
				Inner->Serialize(Data, Length);
				if (Inner->IsError)
					IsError = 1;
			}
			else
			{
				// No stream and no file to read: nothing to deliver.
				memset(Data, 0, (size_t)Length);
				IsError = 1;
			}
			Pos = (INT)((DWORD)Pos + (DWORD)Length);
		}
		INT Tell() override { return Pos; }
		INT TotalSize() override { return Size; }
		void Seek(INT InPos) override { Pos = InPos; }
		UBOOL Close() override { return !IsError; }

	private:
		bool OpenInner()
		{
			if (!Inner && LinearLoadWrappedManager)
				Inner = LinearLoadWrappedManager->CreateFileReader(Name, 0, &GlobalNull);
			return Inner != nullptr;
		}

		FArchive* Inner = nullptr;
		INT Size;
		INT Pos = 0;
		TCHAR Name[256];
	};
}

namespace
{
	FLinearLoadMismatchHandler DefaultMismatchHandler;
	FLinearLoadMismatchHandler* MismatchHandler = &DefaultMismatchHandler;
	// The replay stream's name as it was opened, and whether its first
	// mismatch was told.
	ENGINE_IMAGE_DATA TCHAR OpenStreamName[256] = "";
	ENGINE_IMAGE_DATA bool MismatchTold = false;

	void TellMismatch(const TCHAR* What)
	{
		if (MismatchTold || !ReplayStream)
			return;
		MismatchTold = true;
		GlobalLog->Logf("Linear load stream %s: %s", OpenStreamName, What);
		MismatchHandler->StreamMismatch(OpenStreamName, What, ReplayStream->Tell());
	}

	void ReportStreamEnd()
	{
		TellMismatch("it ends before the load does");
	}

	void FailReplayStream()
	{
		if (ReplayStream && !ReplayStream->IsError)
		{
			ReplayStream->IsError = 1;
			ReportStreamEnd();
		}
	}

	// Moves the stream on by Count bytes that are not wanted.
	bool SkipReplayStream(INT Count)
	{
		INT Left = ReplayStream->BytesLeft();
		if (Left != INDEX_NONE)
		{
			if (Count > Left)
			{
				FailReplayStream();
				return false;
			}
			ReplayStream->Seek(ReplayStream->Tell() + Count);
			return !ReplayStream->IsError;
		}
		BYTE Chunk[256];
		for (; Count > 0; Count -= (INT)sizeof(Chunk))
			if (!ReadReplayStream(Chunk, Count < (INT)sizeof(Chunk) ? Count : (INT)sizeof(Chunk)))
				return false;
		return true;
	}
}

UBOOL ReadReplayStream(void* Data, INT Count)
{
	if (Count <= 0)
		return 1;
	FArchive* Stream = ReplayStream;
	if (Stream && !Stream->IsError)
	{
		INT Left = Stream->BytesLeft();
		if (Left == INDEX_NONE || Count <= Left)
		{
			Stream->Serialize(Data, Count);
			if (!Stream->IsError)
				return 1;
		}
		Stream->IsError = 1;
		ReportStreamEnd();
	}
	memset(Data, 0, (size_t)Count);
	return 0;
}

LinearLoadFileManager::LinearLoadFileManager(FFileManager* Wrapped, const TCHAR* InName)
{
	LinearLoadWrappedManager = Wrapped;
	StrCopyBounded(Name, sizeof(Name), InName ? InName : "");
	StreamName[0] = 0;
}

void LinearLoadFileManager::Init(UBOOL Startup)
{
	if (LinearLoadWrappedManager)
		LinearLoadWrappedManager->Init(Startup);
}

FArchive* LinearLoadFileManager::CreateFileReader(const TCHAR* FileName, DWORD Flags, FOutputDevice* Error)
{
	FFileManager* Wrapped = LinearLoadWrappedManager;
	if (!Wrapped || !FileName)
		return nullptr;
	if (IsKeptOutOfStream(FileName))
		return Wrapped->CreateFileReader(FileName, Flags, Error);
	if (!LinearLoadRecord)
	{
		if (LinearLoadReplay)
		{
			if (strstr(FileName, ".LIN"))
				return nullptr;
			return new FReaderLoadLinear(FileName, Wrapped->FileSize(FileName));
		}
		if (!LinearLoadRecordGiven)
			return LinearLoadReplayGiven ? Wrapped->CreateFileReader(FileName, Flags, Error) : nullptr;
	}
	FArchive* Inner = Wrapped->CreateFileReader(FileName, Flags, Error);
	if (!Inner)
		return nullptr;
	FArchive* Reader = new FReaderSaveLinear(Inner);
	if (!Reader)
		delete Inner;
	return Reader;
}

INT LinearLoadFileManager::FileSize(const TCHAR* FileName)
{
	if (ReplayStream)
	{
		INT Size = INDEX_NONE;
		if (!ReadReplayStream(&Size, sizeof(Size)))
			return INDEX_NONE;
		// A stream out of step with the load (or made from other files)
		// shows first in the sizes it answers.
		if (!MismatchTold && LinearLoadWrappedManager && FileName)
		{
			const INT Own = LinearLoadWrappedManager->FileSize(FileName);
			if (Own != Size)
				TellMismatch(*FString::Printf("it answers %d bytes for the size of %s, whose size is %d", Size, FileName, Own));
		}
		return Size;
	}
	INT Size = LinearLoadWrappedManager ? LinearLoadWrappedManager->FileSize(FileName) : INDEX_NONE;
	if (RecordStream)
		*RecordStream << Size;
	return Size;
}

FArchive* LinearLoadFileManager::CreateFileWriter(const TCHAR* FileName, DWORD Flags, FOutputDevice* Error)
{
	return LinearLoadWrappedManager ? LinearLoadWrappedManager->CreateFileWriter(FileName, Flags, Error) : nullptr;
}

UBOOL LinearLoadFileManager::Delete(const TCHAR* FileName, UBOOL RequireExists, UBOOL EvenReadOnly)
{
	return LinearLoadWrappedManager ? LinearLoadWrappedManager->Delete(FileName, RequireExists, EvenReadOnly) : 0;
}

DWORD LinearLoadFileManager::Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace, UBOOL EvenIfReadOnly, UBOOL Attributes, DWORD Mode, FCopyProgress* Progress)
{
	if (!LinearLoadWrappedManager)
		return COPY_ReadFail;
	return LinearLoadWrappedManager->Copy(Dest, Src, Replace, EvenIfReadOnly, Attributes, Mode, Progress);
}


void LinearLoadFileManager::SetStreamName(const TCHAR* InStreamName)
{
	StrCopyBounded(StreamName, sizeof(StreamName), InStreamName ? InStreamName : "");
}

UBOOL LinearLoadFileManager::OpenStreams(FFileManager* Through)
{
	if (!Through || !StreamName[0])
		return !LinearLoadReplay && !LinearLoadRecord;
	UBOOL Ok = 1;
	if (LinearLoadReplay && !ReplayStream)
	{
		ReplayStream = Through->CreateFileReader(StreamName, 0, &GlobalNull);
		Ok = Ok && ReplayStream;
		StrCopyBounded(OpenStreamName, sizeof(OpenStreamName), StreamName);
		MismatchTold = false;
	}
	if (LinearLoadRecord && !RecordStream)
	{
		RecordStream = Through->CreateFileWriter(StreamName, 0, &GlobalNull);
		Ok = Ok && RecordStream;
	}
	return Ok;
}

void SetLinearLoadMismatchHandler(FLinearLoadMismatchHandler* Handler)
{
	MismatchHandler = Handler ? Handler : &DefaultMismatchHandler;
}

void ReportLinearLoadPackageFault(const TCHAR* PackageFile)
{
	if (LinearLoadReplay && ReplayStream)
		TellMismatch(*FString::Printf("the package %s that it gives does not read", PackageFile ? PackageFile : ""));
}

FString MakeLinearLoadStreamName(const TCHAR* Mission, UBOOL SoundOff)
{
	FString Result(Mission ? Mission : "");
	if (SoundOff)
		Result += "_NOSND";
	Result += ".LIN";
	return Result;
}

void CloseLinearLoadStreams()
{
	if (RecordStream)
	{
		RecordStream->Close();
		delete RecordStream;
		RecordStream = nullptr;
	}
	if (ReplayStream)
	{
		delete ReplayStream;
		ReplayStream = nullptr;
	}
	MismatchTold = false;
}

void RecordPackageFileAnswer(UBOOL Found, const TCHAR* Path)
{
	if (!RecordStream)
		return;
	DWORD Marker = LINEAR_LOAD_MARKER;
	INT Flag = Found ? 1 : 0;
	*RecordStream << Marker << Flag;
	if (Found)
	{
		const TCHAR* Text = Path ? Path : "";
		INT Length = (INT)strlen(Text);
		*RecordStream << Length;
		RecordStream->Serialize((void*)Text, Length + 1);
	}
}

UBOOL ReplayPackageFileAnswer(TCHAR* Out, INT OutSize)
{
	if (Out && OutSize > 0)
		Out[0] = 0;
	if (!ReplayStream)
		return 0;
	// Every word read moves the stream on, and a stream that ends stops the
	// scan with its error set. A stream that cannot tell its size is not
	// scanned further than 64 MiB.
	bool Bounded = ReplayStream->BytesLeft() != INDEX_NONE;
	for (INT Words = 0;; Words++)
	{
		DWORD Word = 0;
		if ((!Bounded && Words >= (1 << 24)) || !ReadReplayStream(&Word, sizeof(Word)))
		{
			FailReplayStream();
			return 0;
		}
		if (Word == LINEAR_LOAD_MARKER)
			break;
	}
	INT Found = 0;
	if (!ReadReplayStream(&Found, sizeof(Found)))
		return 0;
	if (Found != 0 && Found != 1)
		TellMismatch("a package look-up's record is damaged");
	if (!Found)
		return 0;
	INT Length = 0;
	if (!ReadReplayStream(&Length, sizeof(Length)))
		return 0;
	if (Length < 0 || Length == MAXINT)
	{
		FailReplayStream();
		return 0;
	}
	if (!Out || Length >= OutSize)
	{
		// Too long for the caller's buffer: refused, and skipped so that
		// the stream stays in step.
		GlobalLog->Logf("Linear load: package path of %d characters refused", Length);
		SkipReplayStream(Length + 1);
		return 0;
	}
	if (!ReadReplayStream(Out, Length + 1))
	{
		Out[0] = 0;
		return 0;
	}
	Out[Length] = 0;
	return 1;
}
