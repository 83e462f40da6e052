// The game's side of the menu runtime without an engine: paths, the typed
// readers over a file stream, the providers CreateMenuRuntime installs and
// the matrix stack.
#include "tests/ui/support/UiFixture.h"
#include "ui/action/Actions.h"
#include "ui/document/FactorySet.h"
#include "ui/document/HostFile.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/SystemFactory.h"
#include "ui/document/TextStyle.h"
#include "ui/font/Font.h"
#include "ui/host/HostFiles.h"
#include "ui/host/MatrixStack.h"
#include "ui/host/MenuDrawElements.h"
#include "ui/host/MenuImage.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuProviders.h"
#include "ui/host/MenuRuntime.h"
#include "ui/host/StreamReaders.h"
#include "ui/reader/FileStream.h"
#include "ui/reader/Reader.h"
#include "ui/timeline/EasingTable.h"
#include "core/base/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace
{
	// A host file over bytes in memory, counting its opens and closes.
	class FMemoryHostFile : public OrvelHostFile
	{
	public:
		// InOpenAnswer is returned by Open just as given, so a test can play a host whose answer
		// is neither 0 nor 1.
		explicit FMemoryHostFile(std::vector<BYTE> InBytes, INT InOpenAnswer = 1) : Bytes(std::move(InBytes)),
																					OpenAnswer(InOpenAnswer) {}
		INT Open(const OrvelPath&) override
		{
			Opens++;
			// The low byte alone decides: 0x100 is a nonzero answer, yet it leaves the file
			// closed.
			Open_ = (OpenAnswer & 0xFF) != 0;
			return OpenAnswer;
		}
		void Close() override
		{
			Closes++;
			Open_ = false;
		}
		bool Read(void* Buffer, INT Count) override
		{
			// What can be given is capped at the bytes left, and is 0 while closed. With 3 bytes
			// and At at 2, a request for 4 copies one byte, zeroes the other three and answers
			// false. A request for 0 bytes answers true even on a closed file.
			const INT Given = Open_ ? std::min<INT>(Count, (INT)Bytes.size() - At) : 0;
			std::memcpy(Buffer, Bytes.data() + At, (size_t)std::max(Given, 0));
			std::memset((BYTE*)Buffer + std::max(Given, 0), 0, (size_t)(Count - std::max(Given, 0)));
			// Neither Open nor Close rewinds At, so a test that wants to read from the start
			// builds a new file.
			At += std::max(Given, 0);
			return Given == Count;
		}
		INT GetSize() override { return Open_ ? (INT)Bytes.size() : 0; }

		std::vector<BYTE> Bytes;
		INT OpenAnswer;
		INT At = 0;
		INT Opens = 0;
		INT Closes = 0;
		bool Open_ = false;
	};
}

TEST(MenuPath, CombinesNamesWithTheBaseFolder)
{
	// The base loses its last part and each leading "../" of the name takes one folder more. A
	// name that climbs past the base's folders comes back whole, as "../../x" does. A base without
	// a separator counts as a folder itself, a leading slash in the name serves as the separator,
	// and a bare ".." with nothing after it is joined like an ordinary name.
	const struct
	{
		const char* Base;
		const char* Name;
		const char* Result;
	} Cases[] = {
		{"ORVEL/doc.mgb", "f.MFT", "ORVEL\\f.MFT"},
		{"ORVEL/sub/doc.mgb", "../p.tga", "ORVEL\\p.tga"},
		{"ORVEL\\sub\\doc.mgb", "..\\p.tga", "ORVEL\\p.tga"},
		{"doc.mgb", "x.tga", "doc.mgb\\x.tga"},
		{"ORVEL/doc.mgb", "../../x", "../../x"},
		{"ORVEL/doc.mgb", "..\\..\\..\\x.mft", "..\\..\\..\\x.mft"},
		{"ORVEL/doc.mgb", "/x", "ORVEL/x"},
		{"", "x.tga", "x.tga"},
		{"ORVEL/doc.mgb", "..", "ORVEL\\.."},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Base) + " + " + Case.Name);
		FMenuPath Base(Case.Base), Result;
		Result.Combine(Base, Case.Name);
		EXPECT_EQ(Result.GetText(), Case.Result);
		EXPECT_TRUE(Result.IsCombined());
		// Assigning plain text to the same object has to drop the mark that Combine left on it.
		Result.Assign(Case.Base);
		EXPECT_FALSE(Result.IsCombined());
	}
}

TEST(MenuPath, FileTypesAndEquality)
{
	// Only the text after the last dot counts, in any letter case: "a.mgb.bak" is no MGB file, and
	// a trailing dot or no dot at all gives the other type.
	const struct
	{
		const char* Text;
		INT Type;
	} Types[] = {{"ORVEL\\f.MFT", ORVEL_FILE_MFT}, {"a/p.Tga", ORVEL_FILE_TGA}, {"menu", ORVEL_FILE_OTHER}, {"a.mgb.bak", ORVEL_FILE_OTHER}, {"a.mgb", ORVEL_FILE_MGB}, {"a.mGm", ORVEL_FILE_MGM}, {"a.dds", ORVEL_FILE_DDS}, {"a.", ORVEL_FILE_OTHER}};
	for (const auto& Case : Types)
		EXPECT_EQ(FMenuPath(Case.Text).GetFileType(), Case.Type) << Case.Text;

	const FMenuPath Path("menu\\a.mgb");
	// The compared text may differ in letter case or in its separators, but the fourth case shows
	// that differing in both at once is no match. A shorter text that is merely a prefix, and
	// null, do not match either.
	EXPECT_TRUE(Path.Equals("MENU\\A.MGB"));
	EXPECT_TRUE(Path.Equals("menu/a.mgb"));
	EXPECT_FALSE(Path.Equals("MENU/A.MGB"));
	EXPECT_FALSE(Path.Equals("menu\\a.mg"));
	EXPECT_FALSE(Path.Equals(nullptr));
}

TEST(MenuStreams, ReadersInBothByteOrders)
{
	// Eleven bytes, used up exactly by the reads below: 4 for the word, 2 for the half, 2 for each
	// wide character and 1 for the last byte. The wide pairs 41 00 and 00 42 are lopsided, so that
	// either byte order gives different values.
	const std::vector<BYTE> Bytes = {1, 2, 3, 4, 5, 6, 0x41, 0, 0, 0x42, 7};
	const FMenuPath Path("f");
	for (bool Swapped : {false, true})
	{
		SCOPED_TRACE(Swapped);
		FMemoryHostFile File(Bytes);
		OrvelFileStream Stream(&Path, &File);
		ASSERT_EQ(Stream.Open(), 1);
		FMenuStreamReader Native;
		FMenuSwappedStreamReader Swapping;
		// Both arms are cast to the base class so that the conditional yields one reference type,
		// and the same reads then run through either reader.
		OrvelInputStream& Reader = Swapped ? (OrvelInputStream&)Swapping : (OrvelInputStream&)Native;
		Reader.Stream = &Stream;
		DWORD Word = 0;
		_WORD Half = 0;
		char16_t Wide[2] = {};
		BYTE Byte = 0;
		// Each read returns the reader, so the calls chain and their order is the order of the
		// fields in the file.
		Reader.ReadU32(Word).ReadU16(Half).ReadWideChars(Wide, 2).ReadU8(Byte);
		EXPECT_EQ(Word, Swapped ? 0x01020304u : 0x04030201u);
		EXPECT_EQ(Half, Swapped ? 0x0506 : 0x0605);
		EXPECT_EQ(Wide[0], Swapped ? 0x4100 : 0x0041);
		EXPECT_EQ(Wide[1], Swapped ? 0x0042 : 0x4200);
		EXPECT_EQ(Byte, 7);
		EXPECT_FALSE(Stream.HasError());
		EXPECT_EQ(Stream.GetBytesLeft(), 0);
		// Past the end: the stream's error, and zeros from then on.
		INT Value = -1;
		// Value starts at -1, so the 0 found afterwards was written by the failed read and is not
		// left over.
		Reader.ReadS32(Value);
		EXPECT_EQ(Value, 0);
		EXPECT_TRUE(Stream.HasError());
	}
}

TEST(MenuStreams, FileStreamOpenCloseAndShortReads)
{
	const FMenuPath Path("f");
	{
		// A failed open: closed all the same by Close, not by the destructor.
		FMemoryHostFile File({1, 2}, 0x100);
		{
			OrvelFileStream Stream(&Path, &File);
			// The host answered 0x100, and the stream has to turn that into 0, not pass on a
			// nonzero value that a caller would take for success.
			EXPECT_EQ(Stream.Open(), 0);
			EXPECT_EQ(Stream.IsOpen(), 0);
		}
		EXPECT_EQ(File.Closes, 0);
		OrvelFileStream Stream(&Path, &File);
		// This stream was never opened, yet its Close still reaches the host file; the read that
		// follows gives a zero and sets the error.
		Stream.Close();
		EXPECT_EQ(File.Closes, 1);
		BYTE Byte = 9;
		Stream.Read(&Byte, 1);
		EXPECT_EQ(Byte, 0);
		EXPECT_TRUE(Stream.HasError());
	}
	{
		// A file cut short: the bytes it holds, then the error, the count
		// of bytes left down to 0.
		FMemoryHostFile File({1, 2, 3});
		OrvelFileStream Stream(&Path, &File);
		ASSERT_EQ(Stream.Open(), 1);
		EXPECT_EQ(Stream.GetBytesLeft(), 3);
		BYTE Buffer[4] = {9, 9, 9, 9};
		Stream.Read(Buffer, 0);
		EXPECT_EQ(Stream.GetBytesLeft(), 3);
		Stream.Read(Buffer, 2);
		EXPECT_EQ(Stream.GetBytesLeft(), 1);
		// One byte is left for a request of four. Buffer[1] still holds the 2 of the read before,
		// so finding 0 there shows that the missing part is filled with zeros.
		Stream.Read(Buffer, 4);
		EXPECT_TRUE(Stream.HasError());
		EXPECT_EQ(Buffer[0], 3);
		EXPECT_EQ(Buffer[1], 0);
		EXPECT_EQ(Stream.GetBytesLeft(), 0);
	}
}

namespace
{
	class FGivenObjectFactory : public OrvelObjectFactory
	{
	public:
		OrvelFont* CreateFont(INT) override { return nullptr; }
		OrvelTextStyle* CreateTextStyle() override
		{
			Styles++;
			return new OrvelTextStyle();
		}
		// Static, so the count can be read without the object, which is handed over to the
		// runtime.
		static inline INT Styles = 0;
	};
}

TEST(MenuRuntime, MakesTheMissingProvidersAndKeepsTheGiven)
{
	{
		SetRuntime(CreateMenuRuntime(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
		ASSERT_NE(GetRuntime(), nullptr);
		const OrvelProviders& Set = GetFactorySet()->GetProviders();
		// The set's fields are typed by their base classes, so the casts check which class was
		// really installed.
		EXPECT_NE(dynamic_cast<FMenuDocumentFactory*>(Set.Documents), nullptr);
		EXPECT_NE(dynamic_cast<FMenuSymbolFactory*>(Set.Symbols), nullptr);
		EXPECT_NE(dynamic_cast<FMenuInstanceFactory*>(Set.Instances), nullptr);
		EXPECT_NE(dynamic_cast<FMenuKeyframeFactory*>(Set.Keyframes), nullptr);
		EXPECT_NE(dynamic_cast<FMenuVisualFactory*>(Set.Visuals), nullptr);
		EXPECT_NE(dynamic_cast<FMenuControlFactory*>(Set.Controls), nullptr);
		EXPECT_NE(dynamic_cast<FMenuReaderFactory*>(Set.Readers), nullptr);
		EXPECT_NE(dynamic_cast<FMenuActionFactory*>(Set.Actions), nullptr);
		EXPECT_NE(dynamic_cast<FMenuStreamFactory*>(Set.Streams), nullptr);
		EXPECT_NE(dynamic_cast<FMenuSpareFactory*>(Set.Spare), nullptr);
		EXPECT_NE(dynamic_cast<FMenuResourceFactory*>(Set.Resources), nullptr);
		EXPECT_NE(dynamic_cast<FMenuSystemFactory*>(GetSystemFactory()), nullptr);
		EXPECT_NE(dynamic_cast<FMenuMatrixStack*>(GetRenderer()), nullptr);
		EXPECT_NE(GetEasingTable(), nullptr);
		ASSERT_NE(GetResourceCache(), nullptr);
		// The style made here belongs to the caller, which has to delete it.
		OrvelTextStyle* Style = GetResourceCache()->CreateItem();
		EXPECT_NE(Style, nullptr);
		delete Style;

		// The game's reader: a file that is not there answers 2.
		INT Error = -1;
		const FMenuPath Path("ORVEL/doc.mgb");
		EXPECT_EQ(GetRuntime()->OpenDocumentPath(Path, &Error), nullptr);
		EXPECT_EQ(Error, ORVEL_READ_NO_FILE);

		// Any address will do, since the context is only compared and never used as a viewport.
		int Viewport = 0;
		GetRuntime()->SetHostContext(&Viewport);
		// A null context does not replace one already set: the first address is still there
		// afterwards.
		GetRuntime()->SetHostContext(nullptr);
		EXPECT_EQ(GetRuntime()->GetHostContext(), &Viewport);
		// Destroying the runtime also clears the globals reached through the getters. Set refers
		// into the factory set, so it must not be used from here on.
		DestroyRuntime();
		EXPECT_EQ(GetFactorySet(), nullptr);
		EXPECT_EQ(GetRenderer(), nullptr);
		EXPECT_EQ(GetEasingTable(), nullptr);
		EXPECT_EQ(GetResourceCache(), nullptr);
		EXPECT_EQ(GetSystemFactory(), nullptr);
	}
	{
		// Only three providers are given; the others are still made by the runtime, as the check
		// on Documents shows. The test frees none of the three after DestroyRuntime.
		auto* Actions = new FMenuActionFactory();
		auto* System = new FMenuSystemFactory();
		FMenuProviderSet Given;
		Given.Actions = Actions;
		Given.System = System;
		Given.Objects = new FGivenObjectFactory();
		SetRuntime(CreateMenuRuntime(Given));
		EXPECT_EQ(GetFactorySet()->GetProviders().Actions, Actions);
		EXPECT_EQ(GetSystemFactory(), System);
		// The counter is static, so it is compared with its earlier value and not with a fixed
		// number.
		const INT Before = FGivenObjectFactory::Styles;
		delete GetResourceCache()->CreateItem();
		EXPECT_EQ(FGivenObjectFactory::Styles, Before + 1);
		EXPECT_NE(dynamic_cast<FMenuDocumentFactory*>(GetFactorySet()->GetProviders().Documents), nullptr);
		DestroyRuntime();
	}
}

namespace
{
	// The engine allocator, failing the runtime object's own allocation
	// and counting what is taken and given back.
	class FRuntimeRefusingAlloc : public FMalloc
	{
	public:
		explicit FRuntimeRefusingAlloc(FMalloc* InInner) : Inner(InInner) {}
		void* Malloc(DWORD Size, const TCHAR* Tag) override
		{
			// The runtime's allocation is recognised by its size alone, and it is refused before
			// Live is raised.
			if (Size == sizeof(FMenuRuntime))
				return nullptr;
			Live++;
			return Inner->Malloc(Size, Tag);
		}
		// Resizing is passed on uncounted, so Live balances only blocks taken by Malloc and given
		// back by Free.
		void* Realloc(void* Ptr, DWORD Size, const TCHAR* Tag) override { return Inner->Realloc(Ptr, Size, Tag); }
		void Free(void* Ptr) override
		{
			if (Ptr)
				Live--;
			Inner->Free(Ptr);
		}

		FMalloc* Inner;
		INT Live = 0;
	};
}

TEST(MenuRuntime, ARuntimeThatCannotBeAllocatedFreesTheProvidersItMade)
{
	FMalloc* Engine = GlobalAllocator;
	FRuntimeRefusingAlloc Refusing(Engine);
	// Made before the allocator is swapped, so it is not in the count. Were CreateMenuRuntime to
	// free it, Live would end at -1 instead of 0.
	auto* Given = new FMenuActionFactory();
	GlobalAllocator = &Refusing;
	FMenuProviderSet Set;
	Set.Actions = Given;
	FMenuRuntime* Runtime = CreateMenuRuntime(Set);
	// The engine's allocator goes back before anything is checked, since Refusing lives on this
	// function's stack.
	GlobalAllocator = Engine;
	EXPECT_EQ(Runtime, nullptr);
	EXPECT_EQ(Refusing.Live, 0) << "every provider made here is freed";
	EXPECT_EQ(GetFactorySet(), nullptr);
	// When creation fails, a given provider stays with the caller, who frees it.
	OrvelFreeProvider(Given);
}

TEST(MenuRuntime, ProvidersMakeTheRuntimesClasses)
{
	SetRuntime(CreateMenuRuntime());
	OrvelFactorySet& Set = *GetFactorySet();
	// The action kinds run Stop 1, Continue 2; the factory's operations
	// Continue second, Stop third.
	const struct
	{
		INT Kind;
		const std::type_info* Class;
	} Actions[] = {{ORVEL_ACTION_GOTOFRAME, &typeid(OrvelGotoFrameAction)}, {ORVEL_ACTION_STOP, &typeid(OrvelStopAction)}, {ORVEL_ACTION_CONTINUE, &typeid(OrvelContinueAction)}, {ORVEL_ACTION_PUSHPAGE, &typeid(OrvelPushPageAction)}, {ORVEL_ACTION_POPPAGE, &typeid(OrvelPopPageAction)}, {5, nullptr}, {-1, nullptr}};
	for (const auto& Case : Actions)
	{
		SCOPED_TRACE(Case.Kind);
		OrvelAction* Action = Set.CreateAction(Case.Kind);
		if (!Case.Class)
			EXPECT_EQ(Action, nullptr);
		else
		{
			ASSERT_NE(Action, nullptr);
			// Comparing typeid asks for the exact class; a class derived from it would fail, where
			// a dynamic_cast would let it pass.
			EXPECT_EQ(typeid(*Action), *Case.Class);
			EXPECT_EQ(Action->GetKind(), Case.Kind);
		}
		// Kinds 5 and -1 made nothing, and deleting null does nothing.
		delete Action;
	}
	auto* Factory = static_cast<FMenuActionFactory*>(Set.GetProviders().Actions);
	// Called on the factory directly, without the set's lookup by kind, so that a swap in the
	// lookup cannot hide a swap in the factory.
	OrvelAction* Second = Factory->CreateContinue();
	EXPECT_EQ(Second->GetKind(), ORVEL_ACTION_CONTINUE);
	delete Second;

	// The drawing elements and the game's picture.
	OrvelControlFactory& Controls = *Set.GetProviders().Controls;
	// The braced list makes both elements before the first pass, and each pass deletes its own.
	for (const auto& [Made, Class] : {std::pair<OrvelElement*, const std::type_info*>{Controls.CreateImageElement(), &typeid(FMenuImageElement)},
			 {Controls.CreateRectShape(), &typeid(FMenuRectShapeElement)}})
	{
		ASSERT_NE(Made, nullptr);
		EXPECT_EQ(typeid(*Made), *Class);
		delete Made;
	}
	OrvelImage* Picture = Controls.CreateImage();
	EXPECT_EQ(typeid(*Picture), typeid(FMenuImage));
	delete Picture;

	// The typed reader the runtime asks for is the native one.
	OrvelInputStream* Stream = Set.CreateStream();
	EXPECT_NE(dynamic_cast<FMenuStreamReader*>(Stream), nullptr);
	EXPECT_EQ(dynamic_cast<FMenuSwappedStreamReader*>(Stream), nullptr);
	delete Stream;
	DestroyRuntime();
}

TEST(MenuMatrixStack, ComposesOnTheLeftAndStaysInsideItsDepth)
{
	FMenuMatrixStack Stack;
	float* Matrix = nullptr;
	Stack.Translate(10, 20, 0);
	Stack.PushMatrix();
	Stack.Scale(2, 3, 1);
	// Points are rows, with the translation in elements 12 and 13. In the other order the point
	// would be moved first and then scaled, giving (22, 63) instead of (12, 23).
	Stack.GetMatrix(&Matrix);
	// S x T: a point (1, 1) goes to (2 + 10, 3 + 20).
	EXPECT_FLOAT_EQ(Matrix[0] + Matrix[12], 12.f);
	EXPECT_FLOAT_EQ(Matrix[5] + Matrix[13], 23.f);
	// The pop brings back the translation without the scale, so the push had put a copy on top for
	// Scale to change.
	Stack.PopMatrix();
	Stack.GetMatrix(&Matrix);
	EXPECT_FLOAT_EQ(Matrix[0], 1.f);
	EXPECT_FLOAT_EQ(Matrix[12], 10.f);
	// A quarter turn about (1, 0): the point (2, 0) goes to (1, 1), the
	// angle taken in whole 1/65536 turns (16383 for 90 degrees), so x is
	// off 1 by the cosine of a hair less than a right angle.
	FMenuMatrixStack Turning;
	Turning.Rotate(1, 0, 0, 90);
	Turning.GetMatrix(&Matrix);
	const float QuarterTurn = 16383.f * 2.f * 3.1415925f / 65536.f;
	EXPECT_NEAR(2 * Matrix[0] + Matrix[12], 1.f + std::cos(QuarterTurn), 1e-6f);
	// The cosine of 16383 units is about 9.6e-5. This lower bound therefore fails for an exact
	// right angle, whose cosine would be practically 0.
	EXPECT_GT(2 * Matrix[0] + Matrix[12], 1.f + 5e-5f);
	EXPECT_NEAR(2 * Matrix[1] + Matrix[13], 1.f, 1e-5f);
	// The pivot stays where it is; no angle changes nothing.
	{
		FMenuMatrixStack Pivoting;
		Pivoting.Rotate(100, 50, 0, 90);
		Pivoting.Rotate(7, 9, 0, 0);
		Pivoting.GetMatrix(&Matrix);
		// The pivot is multiplied by 100 and 50 here, which enlarges the rounding of the matrix
		// elements, hence the wider tolerance.
		EXPECT_NEAR(100 * Matrix[0] + 50 * Matrix[4] + Matrix[12], 100.f, 1e-3f);
		EXPECT_NEAR(100 * Matrix[1] + 50 * Matrix[5] + Matrix[13], 50.f, 1e-3f);
	}
	// An angle from a document that is no finite number turns by a
	// saturated whole number of units (NaN by none): the matrix stays finite.
	for (const float Odd : {INFINITY, -INFINITY, NAN, 1e30f})
	{
		// A new stack for each angle, so that one bad result cannot spoil the next.
		FMenuMatrixStack Odds;
		Odds.Rotate(3, 4, 0, Odd);
		Odds.GetMatrix(&Matrix);
		for (int i = 0; i < 16; i++)
			EXPECT_TRUE(std::isfinite(Matrix[i])) << Odd << " at " << i;
	}
	// Pushes past the last matrix keep it and are counted, so that the
	// pops balance: 20 pushes reach the last, the fifth pop still leaves
	// it, the sixth goes one down; a pop at the first does nothing.
	for (int Push = 0; Push < 20; Push++)
		Turning.PushMatrix();
	EXPECT_EQ(Turning.GetCurrentIndex(), FMenuMatrixStack::Depth - 1);
	// With the last index at 15, 20 pushes leave 5 in excess. The next 5 pops use these up without
	// moving the index.
	EXPECT_EQ(Turning.GetExcess(), 20 - (FMenuMatrixStack::Depth - 1));
	for (int Pop = 0; Pop < 20 - (FMenuMatrixStack::Depth - 1); Pop++)
		Turning.PopMatrix();
	EXPECT_EQ(Turning.GetCurrentIndex(), FMenuMatrixStack::Depth - 1);
	Turning.PopMatrix();
	EXPECT_EQ(Turning.GetCurrentIndex(), FMenuMatrixStack::Depth - 2);
	// Forty pops are far more than the levels left, so the index has to stop at 0 and not go below
	// it.
	for (int Pop = 0; Pop < 40; Pop++)
		Turning.PopMatrix();
	EXPECT_EQ(Turning.GetCurrentIndex(), 0);
}
