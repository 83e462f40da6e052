/*
 * Keeps a list of inputs in a fixed mixing order and adds their blocks together. Attaching,
 * replacing and detaching end in ChooseMixFunction, which decides whether GetData takes MixSingle
 * or MixMany. Both go through Pull, which limits the frame count and folds the input's answer into
 * a running status; that status starts at C_PAUSED, standing for no answer so far. The format
 * stored with an input, not a fresh query, decides whether its channel count fits.
 */
#include "sound/tumsa/tools/SndMixer.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/tools/SndVectorLoops.h"

#include <cstring>

TMixer::~TMixer()
{
	Inputs.Clear();
	if (Scratch.Data)
		SndFreeAligned(Scratch.Data, 16);
	Scratch = {0, nullptr};
	ScratchBytes = 0;
}

INT TMixer::Create(TMixer** Out, const SndFormat& Format)
{
	return SndFinishToolCreation(new TMixer, Format, Out);
}

TSndListNode<SndMixerInput>* TMixer::FindInput(INT Id) const
{
	for (TSndListNode<SndMixerInput>* Node = Inputs.Head; Node; Node = Node->Next)
		if (Node->Element.ConnectionId == Id)
			return Node;
	return nullptr;
}

INT TMixer::IsInputFormatSupported(const SndFormat& F)
{
	return F.Kind == OutputFormat.Kind && F.Bits == OutputFormat.Bits && F.Rate == OutputFormat.Rate;
}

INT TMixer::SetOutputFormat(const SndFormat& F)
{
	if (!TTool::SetOutputFormat(F))
		return 0;
	if (F.Bits != 16)
		return 0;
	OutputChannels = F.Channels;
	BytesPerFrame = F.Channels * 2;
	return 1;
}

INT TMixer::AttachInput(TTool* Input)
{
	if (!Input)
		return -1;
	SndFormat F;
	Input->GetOutputFormat(&F);
	if (!IsInputFormatSupported(F))
		return -1;
	// The id advances after the push has succeeded, and detaching does not wind it back: attach
	// twice for 1 and 2, detach 1, and the next input gets 3. InputCount must change before
	// ChooseMixFunction, which reads it.
	if (!Inputs.PushBack(SndMixerInput{Input, NextConnectionId, F}))
		return -1;
	InputCount++;
	ChooseMixFunction();
	return NextConnectionId++;
}

INT TMixer::ReplaceInput(TTool* Input, INT Id)
{
	if (!Input)
		return 0;
	SndFormat F;
	Input->GetOutputFormat(&F);
	if (!IsInputFormatSupported(F))
		return 0;
	TSndListNode<SndMixerInput>* Node = FindInput(Id);
	if (!Node)
		return 0;
	// The node keeps its id and its place in the mixing order. The stored format has to change
	// with the tool, because the mix functions check channels against it.
	Node->Element.Tool = Input;
	Node->Element.Format = F;
	ChooseMixFunction();
	return 1;
}

INT TMixer::DetachInput(INT Id)
{
	TSndListNode<SndMixerInput>* Node = FindInput(Id);
	if (!Node)
		return 0;
	Inputs.Remove(Node);
	InputCount--;
	ChooseMixFunction();
	return 1;
}

// Status holds the merge of the earlier inputs, so order matters. From C_PAUSED, a C_FINISHED and
// then a C_END_OF_STREAM yield C_END_OF_STREAM; a further C_OK input turns that into C_OK, so a
// mix with live data does not report an end.
INT TMixer::MergeReadResult(INT Status, INT Code)
{
	switch (Code)
	{
	case C_FAILED:
		return C_FAILED;
	case C_OK:
	case C_PAUSED:
		return Status == C_STREAM_SWITCHED || Status == C_FAILED ? Status : C_OK;
	case C_FINISHED:
		return Status == C_PAUSED ? C_FINISHED : Status;
	case C_SILENT:
		return C_OK;
	case C_END_OF_STREAM:
	case C_SILENT_END_OF_STREAM:
		return Status == C_PAUSED || Status == C_FINISHED ? C_END_OF_STREAM : Status;
	case C_STREAM_SWITCHED:
	case C_SILENT_STREAM_SWITCHED:
		return C_STREAM_SWITCHED;
	case C_DATA_NOT_READY:
		return Status == C_PAUSED ? C_DATA_NOT_READY : Status;
	default:
		return Status;
	}
}

INT TMixer::Pull(const SndMixerInput& Input, SndRequest& Target, INT* Got, INT* Status, bool* Silent)
{
	*Got = 0;
	const INT Code = Input.Tool->GetData(Target, Got, this);
	*Status = MergeReadResult(*Status, Code);
	*Silent = Code == C_SILENT || Code == C_SILENT_END_OF_STREAM || Code == C_SILENT_STREAM_SWITCHED;
	// A count outside the request is an input's fault; the mixer never
	// reads or clears past the block.
	if (*Got < 0)
		*Got = 0;
	if (*Got > Target.Count)
		*Got = Target.Count;
	return Code;
}

INT TMixer::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	// Comes before the state checks, so a mixer without inputs answers silence even when paused or
	// finished.
	if (InputCount == 0 || !Inputs.Head)
	{
		*OutFrames = Request.Count;
		return C_SILENT;
	}
	if (State == SND_TOOL_FINISHED)
	{
		*OutFrames = 0;
		return C_FINISHED;
	}
	if (State == SND_TOOL_PAUSED)
	{
		*OutFrames = 0;
		return C_PAUSED;
	}
	return MultiInput ? MixMany(Request, OutFrames) : MixSingle(Request, OutFrames);
}

INT TMixer::MixSingle(SndRequest& Request, INT* OutFrames)
{
	const TSndListNode<SndMixerInput>* Node = Inputs.Head;
	if (!Node || !Node->Element.Tool)
	{
		*OutFrames = Request.Count;
		return C_SILENT;
	}
	if (Node->Element.Format.Channels != OutputChannels)
	{
		*OutFrames = 0;
		return C_FAILED;
	}
	INT Status = C_PAUSED;
	INT Got;
	bool Silent;
	Pull(Node->Element, Request, &Got, &Status, &Silent);
	if (Silent)
	{
		*OutFrames = Request.Count;
		return C_SILENT;
	}
	if (Got < Request.Count)
		memset((BYTE*)Request.Data + (size_t)Got * BytesPerFrame, 0, (size_t)(Request.Count - Got) * BytesPerFrame);
	*OutFrames = Got;
	return Status;
}

INT TMixer::MixMany(SndRequest& Request, INT* OutFrames)
{
	*OutFrames = 0;
	const int64_t Needed = (int64_t)Request.Count * BytesPerFrame;
	// Growing comes before the first pull, so a failed allocation costs no input its frames.
	if (Needed > ScratchBytes)
	{
		void* Grown = nullptr;
		if (Needed <= 0x7FFFFFFF)
		{
			// A reallocation frees the old block whether or not it succeeds.
			Grown = Scratch.Data ? SndReallocAligned(Scratch.Data, (size_t)Needed, 16) : SndMallocAligned((size_t)Needed, 16);
			// Clearing both fields keeps the destructor from freeing the old block again and sends
			// the next attempt to a fresh allocation.
			Scratch.Data = nullptr;
			ScratchBytes = 0;
		}
		if (!Grown)
			return C_FAILED;
		Scratch.Data = Grown;
		ScratchBytes = (INT)Needed;
	}
	Scratch.Count = Request.Count;

	INT Status = C_PAUSED;
	SndRequest* Target = &Request;
	bool First = true;
	for (const TSndListNode<SndMixerInput>* Node = Inputs.Head; Node; Node = Node->Next)
	{
		const SndMixerInput& Input = Node->Element;
		if (!Input.Tool)
			continue;
		if (Input.Format.Channels != OutputChannels)
			return C_FAILED;
		INT Got;
		bool Silent;
		Pull(Input, *Target, &Got, &Status, &Silent);
		// Pull has merged the status already. Target stays put, so the caller's buffer remains
		// open to the next input if none has filled it.
		if (Got == 0 || Silent)
			continue;
		if (First)
		{
			// Later inputs may bring more frames and are added in place, so the rest must hold
			// zeros: after 100 frames and then 256, frames 100 to 255 are added to silence and the
			// count rises to 256.
			if (Got < Request.Count)
				memset((BYTE*)Request.Data + (size_t)Got * BytesPerFrame, 0, (size_t)(Request.Count - Got) * BytesPerFrame);
			*OutFrames = Got;
			Target = &Scratch;
			First = false;
		}
		else
		{
			SndAddSaturated((SWORD*)Request.Data, (const SWORD*)Scratch.Data, Got * OutputChannels);
			if (Got > *OutFrames)
				*OutFrames = Got;
		}
	}
	if (First)
	{
		*OutFrames = Request.Count;
		Status = C_SILENT;
	}
	return Status;
}

SND_VECTOR_LOOPS void SndAddSaturated(SWORD* Destination, const SWORD* Source, INT Count)
{
	// The two buffers must not overlap, which __restrict promises the compiler. Sums are formed in
	// INT, so 30000 + 10000 reaches 40000 before being held at 32767.
	SWORD* __restrict D = Destination;
	const SWORD* __restrict S = Source;
	for (INT i = 0; i < Count; i++)
	{
		INT Sum = (INT)D[i] + (INT)S[i];
		Sum = Sum > 32767 ? 32767 : Sum;
		Sum = Sum < -32768 ? -32768 : Sum;
		D[i] = (SWORD)Sum;
	}
}
