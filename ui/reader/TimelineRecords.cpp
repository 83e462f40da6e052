/*
 * Builds a document's symbols, instances, keyframes, actions and listeners from the record stream.
 * A record names a kind, the factory set makes an object for it, and Accept hands that object back
 * to a Visit method here, which reads its fields; so control runs from ReadSymbolEntry down
 * through ReadSymbolRecord and ReadInstanceRecord to VisitKeyframe and ReadAction. Each read
 * starts where the previous one stopped, so the order of the reads is the file format. Failure is
 * shared state: the record loops test Failed(), and the code counts on Refuse setting it, as the
 * Visit methods return nothing.
 */
#include "ui/reader/Reader.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/action/Actions.h"
#include "ui/base/ClassPool.h"
#include "ui/base/Listener.h"
#include "ui/document/FactorySet.h"
#include "ui/document/Page.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/element/Element.h"
#include "ui/element/SymbolHolder.h"
#include "ui/element/TimeMode.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Action.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Keyframe.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/CopyRegistry.h"

namespace
{
	// The smallest records the counts of the timelines are checked against:
	// an instance entry (kind, id, three flags, blend mode, keyframe
	// count), a keyframe (frame, curve, a colour, an action count), an
	// action entry (kind and a layer), a listener entry (its kind).
	constexpr INT InstanceBytes = 19, KeyframeBytes = 16, ActionBytes = 5, ListenerBytes = 4;
	// A keyframe's index in its instance has 12 bits.
	constexpr INT MaxKeyframes = 2047;
}

void OrvelReader::ReadSymbolEntry()
{
	OrvelFactorySet* Factories = GetFactorySet();
	const INT Type = ReadS32();
	if (Failed())
		return;
	OrvelSymbol* Symbol = Factories ? Factories->CreateSymbol(Type) : nullptr;
	if (!Symbol)
	{
		Refuse("symbol type %d has no class", Type);
		return;
	}
	// The symbol joins the document before its record is read. Nothing here deletes it afterwards,
	// so a record that fails halfway leaves a partly filled symbol there.
	Document->AddSymbol(Symbol);
	Symbol->Accept(*this);
}

void OrvelReader::ReadSymbolRecord(OrvelSymbol& Symbol)
{
	OrvelFactorySet* Factories = GetFactorySet();
	Symbol.Id = ReadU32();
	const INT Rate = ReadS32();
	// Rate divides 1000 below, so 0 must be turned away first. Testing Failed() keeps a failed
	// read from being reported as a bad rate too.
	if (!Failed() && Rate <= 0)
		Refuse("frame rate %d", Rate);
	if (Failed())
		return;
	// The division drops the remainder: a rate of 30 gives 33, and start frame 10 then becomes
	// time 330.
	Symbol.FrameLength = (_WORD)(1000 / Rate);
	const INT StartFrame = ReadS32();
	Symbol.SetTime((DWORD)StartFrame * Symbol.FrameLength, true);
	const INT Instances = ReadSignedCount("instance", InstanceBytes);
	Symbol.ReserveInstances(Instances);
	for (INT Index = 0; Index < Instances && !Failed(); Index++)
	{
		const INT Kind = ReadS32();
		if (Failed())
			break;
		OrvelInstance* Instance = Factories ? Factories->CreateInstance(Kind) : nullptr;
		// An instance without an element is refused as well, since ReadInstanceRecord uses Element
		// unchecked. Deleting null does nothing, so one branch serves both cases.
		if (!Instance || !Instance->Element)
		{
			delete Instance;
			Refuse("element kind %d has no class", Kind);
			break;
		}
		Symbol.AddInstance(Instance);
		Instance->Accept(*this);
		if (!Failed())
			Symbol.SetTime(0, false);
	}
}

void OrvelReader::VisitSymbol(OrvelSymbol& Symbol) { ReadSymbolRecord(Symbol); }

void OrvelReader::VisitPage(OrvelPage& Page)
{
	ReadSymbolRecord(Page);
	if (!Failed())
		Page.LinkNeighbours();
}

void OrvelReader::VisitButtonSymbol(OrvelButtonSymbol& Symbol)
{
	ReadSymbolRecord(Symbol);
	Symbol.StateFrames.resize(5);
	for (DWORD& Frame : Symbol.StateFrames)
		Frame = (DWORD)ReadS32();
}

void OrvelReader::VisitCursorSymbol(OrvelCursorSymbol& Symbol)
{
	ReadSymbolRecord(Symbol);
	const SWORD X = ReadS16(), Y = ReadS16();
	// The file's offsets are stored negated: 5 and 7 become -5 and -7.
	Symbol.Position.X = (SWORD)-X;
	Symbol.Position.Y = (SWORD)-Y;
}

void OrvelReader::ReadInstanceRecord(OrvelInstance& Instance)
{
	OrvelFactorySet* Factories = GetFactorySet();
	Instance.Id = ReadU32();
	// The file's flag has the opposite sense: true means not visible.
	Instance.SetVisible(!ReadBool());
	Instance.SetUnique(ReadBool());
	Instance.SetMaskMode(ReadS32() & 7);
	const bool StaticPose = ReadBool();
	const INT Count = ReadS32();
	if (Failed())
		return;
	const INT Kind = Instance.Element->GetKind();
	if (!StaticPose)
	{
		if (Count > MaxKeyframes)
		{
			Refuse("%d keyframes in one instance", Count);
			return;
		}
		// The product is formed in 64 bits, so a large count cannot overflow it; 100 keyframes
		// need at least 1600 bytes left. A negative count passes both checks, reserves nothing and
		// reads no keyframe.
		if (Count > 0 && (long long)Count * KeyframeBytes > GetBytesLeft())
		{
			Refuse("keyframe count %d runs past the file", Count);
			return;
		}
		Instance.ReserveKeyframes(Count > 0 ? Count : 0);
		for (INT Index = 0; Index < Count && !Failed(); Index++)
		{
			OrvelKeyframe* Keyframe = Factories ? Factories->CreateKeyframe(Kind) : nullptr;
			if (!Keyframe || !Keyframe->Visual)
			{
				delete Keyframe;
				Refuse("no keyframe could be made for element kind %d", Kind);
				break;
			}
			// Its frame orders it among the others: it joins once read.
			Keyframe->Accept(*this);
			// A keyframe that failed was not added to the instance, so it is still this method's
			// to delete.
			if (Failed())
				delete Keyframe;
			else
				Instance.AddKeyframe(Keyframe);
		}
		if (Instance.Element->Visual)
			Instance.Element->Visual->Reset();
	}
	else
	{
		// One pose read into a keyframe of its own that nothing keeps: none
		// of it comes from the pools, which the document's counts size for
		// what it keeps.
		bool WasActive[ORVEL_POOL_COUNT];
		// The pools' states are saved one by one, because some may already be inactive and must
		// stay so afterwards.
		for (INT Pool = 0; Pool < ORVEL_POOL_COUNT; Pool++)
		{
			WasActive[Pool] = GetPool(Pool).IsActive();
			SetPoolActive(Pool, false);
		}
		OrvelKeyframe* Pose = Factories ? Factories->CreateKeyframe(Kind) : nullptr;
		if (Pose && Pose->Visual)
			Pose->Accept(*this);
		else
			Refuse("no keyframe could be made for element kind %d", Kind);
		// Restored before the failure test, so a refused pose leaves the pools as they were too.
		for (INT Pool = 0; Pool < ORVEL_POOL_COUNT; Pool++)
			SetPoolActive(Pool, WasActive[Pool]);
		// Not having failed also means that Pose and its visual exist: the branch above refuses
		// when either is missing.
		if (!Failed() && Instance.Element->Visual)
		{
			Instance.Element->Visual->CopyFrom(*Pose->Visual);
			Instance.ResetPose();
		}
		delete Pose;
	}
	if (!Failed())
		Instance.Element->Accept(*this);
}

void OrvelReader::VisitInstance(OrvelInstance& Instance) { ReadInstanceRecord(Instance); }

void OrvelReader::VisitInteractiveInstance(OrvelInteractiveInstance& Instance)
{
	OrvelFactorySet* Factories = GetFactorySet();
	ReadInstanceRecord(Instance);
	// A flag precedes each neighbour, and an id follows only when it is true; otherwise the id
	// keeps its earlier value.
	for (DWORD& Id : Instance.NeighbourIds)
		if (ReadBool())
			Id = ReadU32();
	if (ReadBoolOne())
		Instance.StateFlags |= OrvelInteractiveInstance::STATE_DEFAULT_FOCUS;
	else
		Instance.StateFlags &= (BYTE)~OrvelInteractiveInstance::STATE_DEFAULT_FOCUS;
	const INT Listeners = ReadSignedCount("listener", ListenerBytes);
	for (INT Index = 0; Index < Listeners && !Failed(); Index++)
	{
		const INT Kind = ReadS32();
		// A client-defined listener consists of its kind alone, so skipping it leaves the reader
		// at the next one. After a failure, continue returns to the loop's condition, which ends
		// the loop.
		if (Failed() || Kind == ORVEL_LISTENER_CLIENTDEFINED)
			continue;
		OrvelActionEventHandler* Handler = (Kind == ORVEL_LISTENER_ACTIONEVENTHANDLER && Factories) ? Factories->CreateActionHandler(Kind) : nullptr;
		if (!Handler)
		{
			Refuse("listener kind %d has no class", Kind);
			break;
		}
		// The instance takes the first reference: the handler is made with
		// none.
		Instance.AddListener(Handler);
		Handler->Accept(*this);
	}
}

void OrvelReader::VisitKeyframe(OrvelKeyframe& Keyframe)
{
	// Masking keeps the frame in 0 to 4095 and the curve in 0 to 15: a stored frame of 0x1005 is
	// taken as 5.
	Keyframe.SetFrame(ReadS32() & 0x0FFF);
	Keyframe.SetCurve(ReadS32() & 0x0F);
	if (Failed())
		return;
	// ReadInstanceRecord checks the visual before it calls Accept, so there is no test here.
	Keyframe.Visual->Accept(*this);
	const INT Actions = ReadCount("action", ActionBytes);
	Keyframe.ReserveActions(Actions);
	for (INT Index = 0; Index < Actions && !Failed(); Index++)
		if (OrvelAction* Action = ReadAction())
		{
			Keyframe.AddAction(Action);
			Action->Accept(*this);
		}
}

OrvelAction* OrvelReader::ReadAction()
{
	OrvelFactorySet* Factories = GetFactorySet();
	const INT Kind = ReadS32();
	if (Failed())
		return nullptr;
	// As a DWORD a negative kind becomes a huge number (-1 is 4294967295), so one comparison
	// rejects both ends of the range.
	OrvelAction* Action = ((DWORD)Kind <= (DWORD)ORVEL_ACTION_POPPAGE && Factories) ? Factories->CreateAction(Kind) : nullptr;
	if (!Action)
		Refuse("action kind %d has no class", Kind);
	return Action;
}

// Reads a reference to a symbol: time mode, path, optional id and the unique flag. The actions
// with a target call it directly and then read their own fields, so it must consume exactly the
// reference.
void OrvelReader::VisitSymbolRef(OrvelSymbolHolder& Holder)
{
	const INT Mode = ReadS32();
	if (!Failed() && (DWORD)Mode >= (DWORD)ORVEL_TIME_MODES)
		Refuse("time mode %d", Mode);
	if (Failed())
		return;
	Holder.TimeMode = OrvelTimeModes::Get(Mode);
	const OrvelString Name = ReadString();
	if (Failed())
		return;
	if (OrvelPath* Path = Holder.Reference.Path)
	{
		// An empty name stands for the document itself and takes its path text, or stays empty
		// without a document. A name is taken as given when there is no context, and is otherwise
		// combined with it.
		if (Name.empty() || !Context)
			Path->Assign(Name.empty() && Document ? Document->GetPathText().c_str() : Name.c_str());
		else
			Path->Combine(*Context, Name.c_str());
	}
	if (ReadBool())
		Holder.Reference.Id = ReadU32();
	const bool Unique = ReadBool();
	if (Failed())
		return;
	// Both outcomes are written, so a flag set earlier does not survive a false one. The registry
	// is given the holder's address, so the holder must stay where it is while it is pending.
	Holder.Flags = (BYTE)(Unique ? Holder.Flags | OrvelSymbolHolder::FLAG_COPY_UNIQUE : Holder.Flags & ~OrvelSymbolHolder::FLAG_COPY_UNIQUE);
	if (Unique)
		if (OrvelCopyRegistry* Copies = GetCopyRegistry())
			Copies->AddPending(&Holder);
}

void OrvelReader::VisitGotoFrameAction(OrvelGotoFrameAction& Action)
{
	VisitSymbolRef(Action.Target);
	Action.Frame = ReadS32();
}

void OrvelReader::VisitStopAction(OrvelStopAction& Action) { VisitSymbolRef(Action.Target); }

void OrvelReader::VisitContinueAction(OrvelContinueAction& Action) { VisitSymbolRef(Action.Target); }

void OrvelReader::VisitPushPageAction(OrvelPushPageAction& Action)
{
	VisitSymbolRef(Action.Target);
	Action.Exclusive = ReadBoolOne() ? 1 : 0;
	Action.Layer = ReadS8();
}

void OrvelReader::VisitPopPageAction(OrvelPopPageAction& Action) { Action.Layer = ReadS8(); }

void OrvelReader::VisitActionEventHandler(OrvelActionEventHandler& Handler)
{
	// Each event has its own count and list, in the order of the event numbers; an event without
	// actions still takes up a count of 0.
	for (INT Event = 0; Event < ORVEL_EVENT_COUNT && !Failed(); Event++)
	{
		const INT Actions = ReadSignedCount("action", ActionBytes);
		Handler.Reserve(Actions, Event);
		for (INT Index = 0; Index < Actions && !Failed(); Index++)
			if (OrvelAction* Action = ReadAction())
			{
				Handler.AddAction(Action, Event);
				Action->Accept(*this);
			}
	}
}
