#include "ui/base/Listener.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
	// Answers a fixed value and writes its name into a log when called;
	// may remove or add listeners of the vector it is called from.
	class FLogListener : public OrvelListener
	{
	public:
		FLogListener(std::string& InLog, char InName, INT InAnswer = 0) : Log(InLog),
																		  Name(InName),
																		  Answer(InAnswer) {}
		~FLogListener() override
		{
			Log += '~';
			Log += Name;
		}
		INT OnActivate(OrvelInteractiveInstance*) override
		{
			Log += Name;
			if (Holder)
			{
				for (FLogListener* Gone : Remove)
					for (size_t I = 0; I < Holder->size(); I++)
						if ((*Holder)[I] == Gone)
						{
							Holder->erase(Holder->begin() + (ptrdiff_t)I);
							Gone->Release();
							break;
						}
				for (FLogListener* Added : Add)
				{
					Added->AddRef();
					Holder->push_back(Added);
				}
				Remove.clear();
				Add.clear();
			}
			return Answer;
		}

		std::string& Log;
		char Name;
		INT Answer;
		OrvelVector<OrvelListener*>* Holder = nullptr;
		std::vector<FLogListener*> Remove;
		std::vector<FLogListener*> Add;
	};

	INT Activate(OrvelVector<OrvelListener*>& Listeners)
	{
		return OrvelListener::Dispatch(Listeners, [](OrvelListener* Listener) { return Listener->OnActivate(nullptr); });
	}

	void Hold(OrvelVector<OrvelListener*>& Listeners, OrvelListener* Listener)
	{
		Listener->AddRef();
		OrvelAppend(Listeners, Listener);
	}
}

TEST(UiListener, DispatchRunsFromTheLastToTheFirstSkippingDisabledOnes)
{
	std::string Log;
	OrvelVector<OrvelListener*> Listeners;
	FLogListener* A = new FLogListener(Log, 'a');
	FLogListener* B = new FLogListener(Log, 'b', 1);
	FLogListener* C = new FLogListener(Log, 'c');
	FLogListener* D = new FLogListener(Log, 'd');
	for (FLogListener* L : {A, B, C, D})
		Hold(Listeners, L);
	D->Enabled = 0;

	EXPECT_EQ(Activate(Listeners), 1);
	EXPECT_EQ(Log, "cb") << "d is disabled; b answers and hides the event from a";
	B->Answer = 0;
	Log.clear();
	EXPECT_EQ(Activate(Listeners), 0);
	EXPECT_EQ(Log, "cba");
	EXPECT_EQ(A->RefCount, 1u) << "the walk's own references are dropped again";

	Log.clear();
	OrvelReleaseAll(Listeners);
	EXPECT_TRUE(Listeners.empty());
	EXPECT_EQ(Log, "~a~b~c~d");
}

TEST(UiListener, ACallbackMayRemoveAndAddListenersOfItsVector)
{
	std::string Log;
	OrvelVector<OrvelListener*> Listeners;
	FLogListener* A = new FLogListener(Log, 'a');
	FLogListener* B = new FLogListener(Log, 'b');
	FLogListener* C = new FLogListener(Log, 'c');
	FLogListener* D = new FLogListener(Log, 'd');
	FLogListener* E = new FLogListener(Log, 'e');
	for (FLogListener* L : {A, B, C, D})
		Hold(Listeners, L);
	// d, called first, removes itself and b and adds e: b is not called,
	// e only from the next walk on, and both removed ones live until the
	// walk ends.
	D->Holder = &Listeners;
	D->Remove = {D, B};
	D->Add = {E};
	EXPECT_EQ(Activate(Listeners), 0);
	EXPECT_EQ(Log, "dca~b~d");
	Log.clear();
	EXPECT_EQ(Activate(Listeners), 0);
	EXPECT_EQ(Log, "eca");

	// c removes every listener but itself while a is still to come.
	Log.clear();
	C->Holder = &Listeners;
	C->Remove = {A, E};
	EXPECT_EQ(Activate(Listeners), 0);
	EXPECT_EQ(Log, "ec~a~e");
	Log.clear();
	OrvelReleaseAll(Listeners);
	EXPECT_EQ(Log, "~c");
}

TEST(UiListener, ReleaseDestroysAtACountOfOneOrBelow)
{
	std::string Log;
	FLogListener* Listener = new FLogListener(Log, 'x');
	Listener->AddRef();
	Listener->AddRef();
	Listener->Release();
	EXPECT_EQ(Log, "");
	Listener->Release();
	EXPECT_EQ(Log, "~x");
	(new FLogListener(Log, 'y'))->Release();
	EXPECT_EQ(Log, "~x~y") << "a listener no holder took is destroyed by one release";
}
