// What an interface's member list (QVT_<INTERFACE>_MEMBERS, in the
// interface's header) is made into. Each line, GET(id, Name, Type),
// PUT(id, Name, Type) or METHOD(id, Name, (parameters), ("names", ...)),
// becomes the interface's pure virtual function, the class's override or the
// entry of the member table (which names its interface `Interface`), so that
// a member is written once and the three can never disagree. A method's
// parameter names stand beside its parameters; the table does not compile
// when they differ.
#pragma once

#define QVT_PURE_GET(id, name, type) virtual int32_t get_##name(type value) = 0;
#define QVT_PURE_PUT(id, name, type) virtual int32_t put_##name(type value) = 0;
#define QVT_PURE_METHOD(id, name, params, names) virtual int32_t name params = 0;

#define QVT_OVERRIDE_GET(id, name, type) int32_t get_##name(type value) override;
#define QVT_OVERRIDE_PUT(id, name, type) int32_t put_##name(type value) override;
#define QVT_OVERRIDE_METHOD(id, name, params, names) int32_t name params override;

#define QVT_PARAMETER_NAMES(...) {__VA_ARGS__}
#define QVT_BIND_GET(id, name, type) bind<&Interface::get_##name>(id, QVT_INVOKE_PROPERTYGET, #name, {"value"}),
#define QVT_BIND_PUT(id, name, type) bind<&Interface::put_##name>(id, QVT_INVOKE_PROPERTYPUT, #name, {"value"}),
#define QVT_BIND_METHOD(id, name, params, names)                                                                  \
    bind<&Interface::name>(::plantlink::automation::binding::checkedId(id, #params, QVT_PARAMETER_NAMES names), \
                           QVT_INVOKE_METHOD, #name, QVT_PARAMETER_NAMES names),
