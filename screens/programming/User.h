#pragma once

// The user selected for programming, as the per-user pages see it: its
// number (0 when none is selected) and whether it has an access code and a
// proximity tag. The pages tell it what they changed on the panel.
class User
{
public:
    virtual ~User() = default;

    virtual int number() const = 0;
    virtual bool hasCode() const = 0;
    virtual bool hasProx() const = 0;
    // false clears the code and the tag: a user without a code has no tag.
    virtual void setHasCode(bool has) = 0;
    virtual void setHasProx(bool has) = 0;
};
