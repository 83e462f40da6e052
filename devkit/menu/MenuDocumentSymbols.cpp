/*
 * Turns a menu symbol into bytes and, in a separate pass, counts the objects it holds by class.
 * Both passes walk the same tree: symbol, instances, keyframes, handlers and their actions. The
 * bytes carry no field names or padding, so the order of the writes and the flags before optional
 * parts are the whole format. An instance's kind decides its visual's layout, its element's fields
 * and its count slots, so a new kind has to be added to the mapping functions as well as to the
 * writer.
 */
#include "devkit/menu/MenuDocumentBytes.h"
#include "devkit/menu/MenuDocumentWriter.h"

namespace
{
	// These kinds alone get neighbours, focus and listeners in the output, and they are counted in
	// slot 6 instead of slot 5.
	bool IsInteractive(INT Kind) { return Kind == 2 || Kind == 9 || Kind == 10; }

	// The visual kind of an element kind, as the runtime makes it: 2
	// transform, 3 box, 4 image, 5 rect, 7 text.
	INT VisualKindOf(INT Kind)
	{
		// Kinds 0, 1, 2, 9 and 10 have no case of their own and share the transform.
		switch (Kind)
		{
		case 5: return 4;
		case 6: return 5;
		case 8: return 7;
		case 11: return 3;
		default: return 2;
		}
	}

	// The symbol number is present only when its flag is set: with an empty document name a
	// reference takes 10 bytes without a symbol and 14 with one.
	void WriteRef(FMenuDocBytes& Out, const FMenuDocSymbolRef& Ref)
	{
		Out.Kind(Ref.TimeMode, MENU_DOC_TIME_MODE);
		Out.String(Ref.Document);
		Out.Flag(Ref.HasSymbol);
		if (Ref.HasSymbol)
			Out.Value<DWORD>(Ref.Symbol);
		Out.Flag(Ref.Unique);
	}

	// The kind settles which fields follow. Kind 4 has no target, just a layer, and takes 5 bytes;
	// kinds 1 and 2 have a target and nothing more.
	void WriteAction(FMenuDocBytes& Out, const FMenuDocAction& Action)
	{
		Out.Kind(Action.Kind, MENU_DOC_ACTION_KIND);
		if (Action.Kind != 4)
			WriteRef(Out, Action.Target);
		if (Action.Kind == 0)
			Out.Value<INT>(Action.Frame);
		if (Action.Kind == 3)
			Out.Flag(Action.Exclusive);
		if (Action.Kind == 3 || Action.Kind == 4)
			Out.Value<SBYTE>(Action.Layer);
	}

	// The first four fields take 12 bytes in each layout. A transform then ends at 24 bytes, a box
	// at 20, a rect at 25 and a text at 38. The visual kind is not written here; it follows from
	// the instance's kind.
	void WriteVisual(FMenuDocBytes& Out, const FMenuDocVisual& V, INT VisualKind)
	{
		Out.Value<DWORD>(V.Colour);
		Out.Value<float>(V.Rotation);
		Out.Value<SWORD>(V.PivotX);
		Out.Value<SWORD>(V.PivotY);
		if (VisualKind == 2)
		{
			Out.Value<SWORD>(V.X);
			Out.Value<SWORD>(V.Y);
			Out.Value<float>(V.ScaleX);
			Out.Value<float>(V.ScaleY);
			return;
		}
		Out.Value<SWORD>(V.Left);
		Out.Value<SWORD>(V.Right);
		Out.Value<SWORD>(V.Top);
		Out.Value<SWORD>(V.Bottom);
		if (VisualKind == 7)
		{
			Out.Value<float>(V.ScrollFraction);
			Out.Value<SWORD>(V.ScrollOffset);
			Out.Value<DWORD>(V.ShadowColour);
			Out.Value<_WORD>(V.FontHeight);
			Out.Value<SBYTE>(V.ShadowX);
			Out.Value<SBYTE>(V.ShadowY);
			Out.Value<SWORD>(V.LineHeight);
			Out.Value<SWORD>(V.Tracking);
		}
		else if (VisualKind == 4)
		{
			for (float Value : V.Texture)
				Out.Value<float>(Value);
			for (BYTE Flag : V.ImageFlags)
				Out.Value<BYTE>(Flag);
			for (DWORD Corner : V.Corners)
				Out.Value<DWORD>(Corner);
		}
		else if (VisualKind == 5)
		{
			Out.Value<BYTE>(V.BorderWidth);
			Out.Value<DWORD>(V.BorderColour);
		}
	}

	void WriteKeyframe(FMenuDocBytes& Out, const FMenuDocKeyframe& Keyframe, INT VisualKind)
	{
		Out.Value<INT>(Keyframe.Frame);
		Out.Value<INT>(Keyframe.Curve);
		WriteVisual(Out, Keyframe.Visual, VisualKind);
		Out.Value<DWORD>((DWORD)Keyframe.Actions.size());
		for (const FMenuDocAction& Action : Keyframe.Actions)
			WriteAction(Out, Action);
	}

	void WriteArea(FMenuDocBytes& Out, const FMenuDocElement& E)
	{
		Out.Wide(E.Text);
		Out.Flag(E.HasImage);
		if (E.HasImage)
		{
			Out.Value<DWORD>(E.ImageId);
			Out.String(E.ImageDocument);
		}
		Out.Flag(E.HasSymbol);
		if (E.HasSymbol)
			WriteRef(Out, E.Symbol);
	}

	void WriteElement(FMenuDocBytes& Out, const FMenuDocElement& E, INT Kind)
	{
		switch (Kind)
		{
		case 0:
		case 1:
		case 2: WriteArea(Out, E); break;
		case 5:
			Out.Flag(E.HasImage);
			if (E.HasImage)
			{
				Out.Value<DWORD>(E.ImageId);
				Out.String(E.ImageDocument);
			}
			Out.Value<INT>(E.BlendMode);
			Out.Value<INT>(E.FirstSampling);
			Out.Value<INT>(E.SecondSampling);
			break;
		case 6:
			Out.Flag(E.ShapeFlags[0]);
			Out.Flag(E.ShapeFlags[1]);
			break;
		case 8:
			Out.Wide(E.Text);
			Out.Value<INT>(E.HorizontalAlignment);
			Out.Value<INT>(E.VerticalAlignment);
			for (BYTE Flag : E.TextFlags)
				Out.Value<BYTE>(Flag);
			Out.Flag(E.HasValue);
			if (E.HasValue)
				Out.Value<DWORD>(0x12345678u);
			Out.String(E.Style);
			// The style name serves as its own flag: an empty one is written as a zero length and
			// no document name follows.
			if (!E.Style.empty())
				Out.String(E.StyleDocument);
			for (BYTE Flag : E.StyleFlags)
				Out.Value<BYTE>(Flag);
			break;
		case 9:
			Out.Value<INT>(E.MaxLength);
			Out.Flag(E.HasMask);
			if (E.HasMask)
				Out.Value<_WORD>((_WORD)E.Mask);
			Out.Flag(E.HasFrame);
			if (E.HasFrame)
				WriteRef(Out, E.Frame);
			Out.Flag(E.HasCaret);
			if (E.HasCaret)
				WriteRef(Out, E.Caret);
			break;
		case 10:
			Out.Value<SBYTE>(E.RowSpacing);
			for (BYTE Flag : E.ListFlags)
				Out.Value<BYTE>(Flag);
			Out.Value<BYTE>(E.RowsShown);
			Out.Value<INT>(E.ArrowPlacement);
			Out.Flag(E.HasValue);
			if (E.HasValue)
				Out.Value<DWORD>(0x12345678u);
			// Each holder has its own flag, so a missing one still keeps its place and the others
			// are not shifted.
			for (INT Holder = 0; Holder < 3; Holder++)
			{
				Out.Flag(E.HasHolder[Holder]);
				if (E.HasHolder[Holder])
					WriteRef(Out, E.Holders[Holder]);
			}
			break;
		// Kind 11 and unlisted kinds have no fields of their own, so their keyframes are followed
		// by nothing from here.
		default: break;
		}
	}

	void WriteInstance(FMenuDocBytes& Out, const FMenuDocInstance& I)
	{
		Out.Kind(I.Kind, MENU_DOC_ELEMENT_KIND);
		Out.Value<DWORD>(I.Id);
		Out.Flag(I.Hidden);
		Out.Flag(I.Unique);
		Out.Value<INT>(I.BlendMode);
		Out.Flag(I.StaticPose);
		// A field of zero or more replaces the real number of keyframes in the output; a negative
		// one lets the list's size stand. The keyframes written below do not depend on it.
		Out.Value<INT>(I.KeyframeCountField >= 0 ? I.KeyframeCountField : (INT)I.Keyframes.size());
		const INT VisualKind = VisualKindOf(I.Kind);
		// A static pose is exactly one keyframe: the first in the list, or a default one when the
		// list is empty. Otherwise the whole list is written, which may be nothing.
		if (I.StaticPose)
			WriteKeyframe(Out, I.Keyframes.empty() ? FMenuDocKeyframe() : I.Keyframes[0], VisualKind);
		else
			for (const FMenuDocKeyframe& Keyframe : I.Keyframes)
				WriteKeyframe(Out, Keyframe, VisualKind);
		WriteElement(Out, I.Element, I.Kind);
		if (!IsInteractive(I.Kind))
			return;
		// Zero means no neighbour on that side and takes one byte; a real one takes five.
		for (DWORD Neighbour : I.Neighbours)
		{
			Out.Flag(Neighbour != 0);
			if (Neighbour)
				Out.Value<DWORD>(Neighbour);
		}
		Out.Value<BYTE>(I.DefaultFocus);
		// One total covers both sorts, client listeners first: two of them and one handler give 3.
		// A client listener is its kind alone, while a handler's kind is followed by its events.
		Out.Value<INT>(I.ClientListeners + (INT)I.Handlers.size());
		for (INT Client = 0; Client < I.ClientListeners; Client++)
			Out.Kind(0, MENU_DOC_LISTENER_KIND);
		for (const FMenuDocHandler& Handler : I.Handlers)
		{
			Out.Kind(1, MENU_DOC_LISTENER_KIND);
			for (const std::vector<FMenuDocAction>& Event : Handler.Events)
			{
				// An event without actions still writes its 0. The number of events is not
				// written, so it has to be the same for each handler.
				Out.Value<INT>((INT)Event.size());
				for (const FMenuDocAction& Action : Event)
					WriteAction(Out, Action);
			}
		}
	}

	// Slot in the class counts for a visual kind. An element of kind 5 has visual kind 4 and so
	// lands in slot 15.
	INT VisualClassIndex(INT VisualKind)
	{
		switch (VisualKind)
		{
		case 3: return 12;
		case 4: return 15;
		case 5: return 16;
		case 7: return 13;
		default: return 11;
		}
	}

	INT ElementClassIndex(INT Kind)
	{
		switch (Kind)
		{
		case 0: return 25;
		case 1: return 26;
		case 2: return 27;
		case 5: return 17;
		case 6: return 20;
		case 8: return 18;
		case 9: return 21;
		case 10: return 22;
		default: return 24;
		}
	}

	// Kinds 0 to 4 go to slots 30 to 34. Others are left out, which keeps the index within that
	// range.
	void CountAction(const FMenuDocAction& Action, std::vector<INT>& Counts)
	{
		if (Action.Kind >= 0 && Action.Kind <= 4)
			Counts[30 + Action.Kind]++;
	}
}

void WriteMenuDocSymbol(FMenuDocBytes& Out, const FMenuDocSymbol& S)
{
	Out.Kind(S.Type, MENU_DOC_SYMBOL_TYPE);
	Out.Value<DWORD>(S.Id);
	Out.Value<INT>(S.FrameRate);
	Out.Value<INT>(S.StartFrame);
	Out.Value<INT>((INT)S.Instances.size());
	for (const FMenuDocInstance& Instance : S.Instances)
		WriteInstance(Out, Instance);
	// These frames go out without a count, unlike the instances above.
	if (S.Type == 2)
		for (INT Frame : S.StateFrames)
			Out.Value<INT>(Frame);
	if (S.Type == 4)
	{
		Out.Value<SWORD>(S.HotX);
		Out.Value<SWORD>(S.HotY);
	}
}

// Adds to what Counts already holds, so several symbols can be summed. Nothing is resized here:
// the highest slot used is 38, so the caller must supply at least 39 entries.
void CountMenuDocSymbol(const FMenuDocSymbol& S, std::vector<INT>& Counts)
{
	// Types 0 and 1 trade places; types 2 to 4 keep their own number.
	static const INT SymbolIndex[5] = {1, 0, 2, 3, 4};
	if (S.Type >= 0 && S.Type <= 4)
		Counts[SymbolIndex[S.Type]]++;
	for (const FMenuDocInstance& I : S.Instances)
	{
		Counts[IsInteractive(I.Kind) ? 6 : 5]++;
		Counts[ElementClassIndex(I.Kind)]++;
		const INT VisualIndex = VisualClassIndex(VisualKindOf(I.Kind));
		Counts[VisualIndex]++;
		// Each keyframe has a visual besides the instance's own: three keyframes give four
		// visuals, 3 in slot 36 and 1 in slot 38. A static pose adds only the visual counted
		// above.
		if (!I.StaticPose && !I.Keyframes.empty())
		{
			Counts[38]++;
			for (const FMenuDocKeyframe& Keyframe : I.Keyframes)
			{
				Counts[36]++;
				Counts[VisualIndex]++;
				// Slot 37 counts action lists that are not empty, from keyframes and handler
				// events alike.
				if (!Keyframe.Actions.empty())
					Counts[37]++;
				for (const FMenuDocAction& Action : Keyframe.Actions)
					CountAction(Action, Counts);
			}
		}
		for (const FMenuDocHandler& Handler : I.Handlers)
		{
			Counts[35]++;
			for (const std::vector<FMenuDocAction>& Event : Handler.Events)
			{
				if (!Event.empty())
					Counts[37]++;
				for (const FMenuDocAction& Action : Event)
					CountAction(Action, Counts);
			}
		}
	}
}
