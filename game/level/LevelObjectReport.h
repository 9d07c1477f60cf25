#pragma once
// Level objects that tell the report what they are and how they stand (shots fired, links,
// bodies in the wind...). The report lists every one found under the level in play, in tree
// order, with its object name, its kind and the values it writes.

#include <string_view>

namespace Larkmoor {

class LevelObjectReportWriter {
public:
    virtual ~LevelObjectReportWriter() = default;
    virtual void Number(const char* _key, double _value) = 0;
    virtual void Flag(const char* _key, bool _value) = 0;
    virtual void Text(const char* _key, std::string_view _value) = 0;
};

class IReportedLevelObject {
public:
    virtual ~IReportedLevelObject() = default;
    // A short lower-camel-case name of what the object is ("cannon", "wind").
    virtual const char* ReportKind() const = 0;
    virtual void Describe(LevelObjectReportWriter& _out) const = 0;
};

}  // namespace Larkmoor
