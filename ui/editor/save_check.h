#pragma once

// The question a save of the open subtitle file asks first, when writing it would lose something: the
// changes another program made to the file since it was opened or saved (or the file itself, deleted or
// moved away), or bytes of the file that are no text in its encoding.
namespace vantrel {

class ProgramContext;
class SubtitleDocument;

enum class SaveCheck {
    Save,          // nothing is lost, or the user chose to replace the file
    SaveElsewhere, // the user chose another name (Save as)
    Cancel,        // nothing is saved
};

SaveCheck CheckBeforeSave(const ProgramContext& context, const SubtitleDocument& document);

} // namespace vantrel
