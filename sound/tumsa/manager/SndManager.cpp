#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/base/SndList.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/tools/SndRenderer.h"

TRenderer* g_pSndRenderer = nullptr;

SndFixed CSndManager::GetOutputLatency()
{
	return g_pSndRenderer ? g_pSndRenderer->GetOutputLatency() : 0;
}

INT CSndManager::SpatialMode = 0;

INT CSndManager::GetSpatialMode()
{
	return SpatialMode;
}

void CSndManager::SetSpatialMode(INT Mode)
{
	SpatialMode = Mode;
}

namespace
{
	TSndList<SndDeferredCall>& DeferredCalls()
	{
		static TSndList<SndDeferredCall> Calls;
		return Calls;
	}

	SndDeferredFunction GAdvance = nullptr;
	SndDeferredFunction GPartStarted = nullptr;
}

INT CSndManager::QueueCallback(SndDeferredFunction Function, void* Argument)
{
	return DeferredCalls().PushBack({Function, Argument}) ? 1 : 0;
}

void CSndManager::RunCallbacks()
{
	g_hMutexSnd.Acquire(__FILE__);
	TSndList<SndDeferredCall>& Calls = DeferredCalls();
	while (Calls.Count > 0)
	{
		const SndDeferredCall Call = Calls.PopFront();
		if (Call.Function)
			Call.Function(Call.Argument);
	}
	g_hMutexSnd.Release();
}

void CSndManager::PurgeCallbacks(void* Argument)
{
	TSndList<SndDeferredCall>& Calls = DeferredCalls();
	for (auto* Node = Calls.Head; Node;)
	{
		auto* Next = Node->Next;
		if (Node->Element.Argument == Argument)
			Calls.Remove(Node);
		Node = Next;
	}
}

INT CSndManager::QueuedCallbackCount()
{
	return DeferredCalls().Count;
}

void CSndManager::SetAdvanceCallback(SndDeferredFunction Function)
{
	GAdvance = Function;
}

void CSndManager::SetPartStartedCallback(SndDeferredFunction Function)
{
	GPartStarted = Function;
}

SndDeferredFunction CSndManager::GetAdvanceCallback()
{
	return GAdvance;
}

SndDeferredFunction CSndManager::GetPartStartedCallback()
{
	return GPartStarted;
}
