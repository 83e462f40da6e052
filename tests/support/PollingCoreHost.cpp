/*
 * Routes the engine's system callback poll to a test's function through one shared host, installed
 * only while a function is set.
 */
#include "tests/support/PollingCoreHost.h"

namespace
{
	class FPollingCoreHost : public FCoreHost
	{
	public:
		void (*Poll)() = nullptr;
		void PollSystemCallbacks() override { Poll(); }
	};
	FPollingCoreHost PollingCoreHost;
}

void SetTestPoll(void (*Poll)())
{
	PollingCoreHost.Poll = Poll;
	SetCoreHost(Poll ? &PollingCoreHost : nullptr);
}
