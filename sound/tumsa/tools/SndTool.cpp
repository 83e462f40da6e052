/*
 * Gives tools their shared defaults: sound-memory allocation, the output format check, the state
 * word that Pause, Resume and Reset move, and data and position calls that answer failure or no
 * time until a derived tool overrides them. The single-input helpers keep the caller's slot and
 * InputCount in step.
 */
#include "sound/tumsa/tools/SndTool.h"
#include "sound/tumsa/base/SndMemory.h"

void* TTool::operator new(size_t Size) noexcept
{
	return SndMalloc(Size);
}

void TTool::operator delete(void* Block) noexcept
{
	SndFree(Block);
}

INT TTool::IsOutputFormatSupported(const SndFormat& Format)
{
	return Format.Kind != 0 && Format.Bits == 16 && (Format.Channels == 1 || Format.Channels == 2);
}

INT TTool::SetOutputFormat(const SndFormat& Format)
{
	if (!IsOutputFormatSupported(Format))
		return 0;
	OutputFormat = Format;
	return 1;
}

void TTool::SetVolume(SndFixed)
{
}

void TTool::SetPosByte(INT)
{
}

INT TTool::GetPosByte()
{
	return SND_NO_TIME;
}

void TTool::SetPos(SndFixed)
{
}

SndFixed TTool::GetPos()
{
	return SND_NO_TIME;
}

INT TTool::IsFinished()
{
	return State == SND_TOOL_FINISHED;
}

INT TTool::GetDataByte(SndRequest&, INT*, TTool*)
{
	return C_FAILED;
}

INT TTool::GetData(SndRequest&, INT*, TTool*)
{
	return C_FAILED;
}

void TTool::Reset()
{
	State = SND_TOOL_RUNNING;
}

void TTool::Pause()
{
	if (State == SND_TOOL_RUNNING)
		State = SND_TOOL_PAUSED;
}

void TTool::Resume()
{
	if (State == SND_TOOL_PAUSED)
		State = SND_TOOL_RUNNING;
}

INT TTool::AttachSingleInput(TTool*& Slot, TTool* NewInput, bool CheckFormat)
{
	if (Slot || InputCount || !NewInput)
		return -1;
	if (CheckFormat)
	{
		SndFormat Format;
		NewInput->GetOutputFormat(&Format);
		if (!IsInputFormatSupported(Format))
			return -1;
	}
	Slot = NewInput;
	InputCount = 1;
	return 0;
}

INT TTool::DetachSingleInput(TTool*& Slot, INT Id)
{
	if (Id != 0 || !Slot)
		return 0;
	Slot = nullptr;
	InputCount = 0;
	return 1;
}

INT TTool::ReplaceSingleInput(TTool* Previous, TTool* Replacement, INT Id)
{
	// Previous is a copy of the pointer, because DetachInput clears the tool's own and the old
	// input is still needed to undo the swap. Detaching comes first, since AttachSingleInput
	// refuses a second input.
	if (!DetachInput(Id))
		return 0;
	if (AttachInput(Replacement) == -1)
	{
		AttachInput(Previous);
		return 0;
	}
	return 1;
}
