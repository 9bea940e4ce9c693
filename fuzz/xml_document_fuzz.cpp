// Any bytes as a document, then any walk through it with edits on the way: nothing crashes or
// reads outside the text; every set attribute reads back as set while the other attributes of its
// element read as before; an attribute read as a number is the number its text reads as; every
// added element is the main position under its name. For a text whose structure the parse found
// intact, the index kept up by the edits must agree with a fresh parse of the edited text at every
// step of the same walk.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/XmlDocument.h"

namespace {

using jq5m::CXmlDocument;

const std::u16string kElementNames[] = {u"JQ5M(NOVA)Ble", u"List", u"x", u"KEY", u"a", u"b"};
const std::u16string kAttributeNames[] = {u"ID", u"t1", u"a", u"b", u"Level", u"x"};

void Check(bool condition) {
    if (!condition) std::abort();
}

enum Op : std::uint8_t { kFind, kEnter, kLeave, kReset, kSet, kAdd, kOpCount };

struct Step {
    Op op;
    std::size_t name;
};

std::vector<std::u16string> Attributes(const CXmlDocument& doc) {
    std::vector<std::u16string> values;
    for (const std::u16string& name : kAttributeNames) {
        values.push_back(doc.GetAttribute(name));
        Check(doc.GetIntAttribute(name) == jq5m::ParseLeadingInt(values.back()));
    }
    return values;
}

// One navigation step on a document; what it shows afterwards.
std::vector<std::u16string> Walk(CXmlDocument& doc, const Step& step) {
    bool done = false;
    switch (step.op) {
        case kFind:
            done = doc.FindElement(kElementNames[step.name]);
            break;
        case kEnter:
            done = doc.EnterElement();
            break;
        case kLeave:
            done = doc.LeaveElement();
            break;
        case kReset:
            doc.ResetPosition();
            break;
        default:
            break;
    }
    std::vector<std::u16string> shown = Attributes(doc);
    shown.push_back(done ? u"1" : u"0");
    shown.push_back(doc.GetTagName());
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    CXmlDocument doc;
    const std::string bytes = input.ConsumeRandomLengthString(1 << 16);
    doc.SetText(doc.DecodeBytes(bytes));
    const bool intact = doc.StructureIntact();

    std::vector<Step> walk;
    for (int n = 0; n < 64 && input.remaining_bytes() > 0; ++n) {
        const auto op = static_cast<Op>(input.ConsumeIntegralInRange<int>(0, kOpCount - 1));
        const std::size_t name = input.ConsumeIntegralInRange<std::size_t>(0, 5);
        if (op == kSet) {
            const std::u16string& attribute = kAttributeNames[name];
            const std::string raw = input.ConsumeRandomLengthString(16);
            const std::u16string value(raw.begin(), raw.end());
            const std::vector<std::u16string> before = Attributes(doc);
            if (doc.SetAttribute(attribute, value)) {
                const std::vector<std::u16string> after = Attributes(doc);
                for (std::size_t i = 0; i < after.size(); ++i) {
                    Check(after[i] == (kAttributeNames[i] == attribute ? value : before[i]));
                }
            }
        } else if (op == kAdd) {
            if (doc.AddElement(kElementNames[name])) Check(doc.GetTagName() == kElementNames[name]);
        } else {
            walk.push_back({op, name});
            Walk(doc, walk.back());
        }
    }
    if (!intact) return 0;

    CXmlDocument parsed;
    parsed.SetText(doc.GetText());
    doc.ResetPosition();
    for (const Step& step : walk) Check(Walk(doc, step) == Walk(parsed, step));
    return 0;
}
