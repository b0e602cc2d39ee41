#include "platform/Platform_Native.h"

#include "platform/Platform_Files.h"

#include <dlfcn.h>
#include <ffi.h>

#include <algorithm>
#include <cctype>

namespace {

bool EndsWithDll(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return end == ".dll";
}

// dlopen of one file name: a name with a folder as it is, a plain one in the game's places first (as
// the game's own folder comes first where these games were made), then the system's.
void* OpenOne(const std::string& name, std::string& error) {
    dlerror();
    if (name.find('/') != std::string::npos) {
        void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = dlerror();
            error = e ? e : "unknown error";
        }
        return h;
    }
    for (const std::string& dir : {Platform_ExecutableDirectory(), std::string(".")}) {
        const std::string path = dir + "/" + name;
        if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    }
    void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        error = e ? e : "unknown error";
    }
    return h;
}

} // namespace

void* Platform_LibraryOpen(const std::string& name, std::string& error) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (void* h = OpenOne(path, error)) return h;
    if (!EndsWithDll(path)) return nullptr;
    // A Windows library name: the Linux build of the same library sits beside it under its own name.
    const std::string base = path.substr(0, path.size() - 4) + ".so";
    const size_t slash = base.rfind('/');
    const std::string lib = slash == std::string::npos
                                ? "lib" + base
                                : base.substr(0, slash + 1) + "lib" + base.substr(slash + 1);
    std::string ignored;
    for (const std::string& other : {base, lib})
        if (void* h = OpenOne(other, ignored)) return h;
    return nullptr;
}

void Platform_LibraryClose(void* handle) {
    if (handle) dlclose(handle);
}

void* Platform_LibrarySymbol(void* handle, const std::string& name, std::string& error) {
    dlerror();
    void* p = dlsym(handle, name.c_str());
    if (!p) {
        const char* e = dlerror();
        error = e ? e : "symbol is null";
    }
    return p;
}

bool Platform_NativeCall(void* fn, const std::vector<PlatformNativeArg>& args, bool textResult, double& real,
                         std::string& text) {
    const size_t n = args.size();
    std::vector<ffi_type*> types(n);
    std::vector<void*> values(n);
    for (size_t i = 0; i < n; ++i) {
        // libffi reads each argument from where values[i] points: the double itself, or the pointer.
        types[i] = args[i].isText ? &ffi_type_pointer : &ffi_type_double;
        values[i] = args[i].isText ? const_cast<void*>(static_cast<const void*>(&args[i].text))
                                   : const_cast<void*>(static_cast<const void*>(&args[i].real));
    }
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(n), textResult ? &ffi_type_pointer : &ffi_type_double,
                     types.data()) != FFI_OK)
        return false;
    // libffi writes a result of at least the size of a register.
    union {
        ffi_arg word;
        double real;
        void* pointer;
    } out{};
    ffi_call(&cif, FFI_FN(fn), &out, values.data());
    if (textResult) {
        const char* p = static_cast<const char*>(out.pointer);
        text = p ? std::string(p) : std::string();
    } else {
        real = out.real;
    }
    return true;
}
