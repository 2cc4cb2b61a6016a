#pragma once

#include "core/UiSettings.h"
#include "core/VantrelProcessor.h"
#include "ui/VantrelEditor.h"

#include <memory>

namespace editortest
{
/** The fold modes of the editor. */
enum class Fold
{
    curveAndKnobs,
    curveOnly,
    curveHidden
};

/** A processor whose stored editor settings open the editor at a scale and in a fold mode, and the editor it
    opened, closed the way a host closes it. Settings published by the editor are withdrawn afterwards, so no
    later instance of the test process starts from them. */
struct OpenEditor
{
    explicit OpenEditor (Fold fold = Fold::curveAndKnobs, int scalePercent = 100)
    {
        auto& ui = processor.uiSettings;
        ui.uiScalePercent = scalePercent;
        ui.uiEqCurveExpanded = fold != Fold::curveHidden;
        ui.uiEqKnobVisible = fold != Fold::curveOnly;
        editor.reset (dynamic_cast<klv2850::VantrelEditor*> (processor.createEditorIfNeeded()));
    }

    ~OpenEditor()
    {
        if (editor != nullptr)
            close();

        klv2850::getLastUiSettings().valid = false;
    }

    void close()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    klv2850::VantrelEditor& operator*() { return *editor; }
    klv2850::VantrelEditor* operator->() { return editor.get(); }

    klv2850::VantrelProcessor processor;
    std::unique_ptr<klv2850::VantrelEditor> editor;
};

/** Runs posted calls (aspect repairs, deferred work) for a moment. */
inline void runMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace editortest
