// The runtime's own rules through the C interface: classes by id and
// program id, interface queries, reference counts, variants, type
// information, and the registry file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plantlink/automation/tests/late_bound.h"
#include "platform/testing/temp_dir.h"

using namespace plantlink::testing;

namespace {

TEST(Runtime, ClassesByProgramIdOrClassIdAndInterfaces) {
    // Four spellings of one class: program id without and with a version, class id with and
    // without braces. The changes of case show that lookup ignores case.
    const char* ids[] = {"PLANTLINK.QvtClient", "plantlink.qvtclient.1", "{9257B916-9958-4173-9559-27FF64E8ED70}",
                         "9257b916-9958-4173-9559-27ff64e8ed70"};
    for (const char* id : ids) {
        QVT_OBJECT* o = nullptr;
        ASSERT_EQ(qvt_obj_create(id, &o), QVT_S_OK) << id;
        const char* name = nullptr;
        ASSERT_EQ(qvt_obj_class(o, nullptr, &name), QVT_S_OK);
        EXPECT_STREQ(name, "QvtClient");
        // Zero after one release proves that creation handed out exactly one reference.
        EXPECT_EQ(qvt_obj_release(o), 0u);
    }
    // Starts from a non-null dummy, so that the null seen after the failure must have been written
    // by the call.
    QVT_OBJECT* o = reinterpret_cast<QVT_OBJECT*>(1);
    EXPECT_EQ(qvt_obj_create("PLANTLINK.NoSuchClass", &o), QVT_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(o, nullptr);
    EXPECT_EQ(qvt_obj_create(nullptr, &o), QVT_E_INVALIDARG);

    QVT_OBJECT* value = nullptr;
    ASSERT_EQ(qvt_obj_create_guid(&CLSID_QvtValue, &IID_IQvtValue, &value), QVT_S_OK);
    QVT_OBJECT* same = nullptr;
    EXPECT_EQ(qvt_obj_query(value, &IID_QvtDispatch, &same), QVT_S_OK);
    // The query returned a second reference to the same object, so giving it back leaves the one
    // held by value.
    EXPECT_EQ(qvt_obj_release(same), 1u);
    EXPECT_EQ(qvt_obj_query(value, &IID_IQvtClient, &same), QVT_E_NOINTERFACE);
    EXPECT_EQ(same, nullptr);
    EXPECT_EQ(qvt_obj_create_guid(&CLSID_QvtValue, &IID_IQvtSOE, &same), QVT_E_NOINTERFACE);
    // Two here also proves that the refused query above added no reference; otherwise the count
    // would now be three.
    EXPECT_EQ(qvt_obj_addref(value), 2u);
    EXPECT_EQ(qvt_obj_release(value), 1u);
    EXPECT_EQ(qvt_obj_release(value), 0u);
}

TEST(Runtime, TypeInformationDescribesEveryMember) {
    Obj client = Obj::create("PLANTLINK.QvtClient");
    int32_t count = 0;
    ASSERT_EQ(qvt_obj_member_count(client.get(), &count), QVT_S_OK);
    EXPECT_EQ(count, 44);
    QVT_MEMBER_INFO info{};
    // Members are numbered from 0 by index, apart from their id: index 10 is the member with id
    // 11. The last valid index is therefore 43, and 44 is refused below.
    ASSERT_EQ(qvt_obj_member_info(client.get(), 10, &info), QVT_S_OK);
    EXPECT_STREQ(info.name, "GetSnapshot");
    EXPECT_EQ(info.id, 11);
    // An ASSERT, because the lines below read params up to index 3.
    ASSERT_EQ(info.paramCount, 4);
    EXPECT_STREQ(info.params[1].name, "names");
    EXPECT_EQ(info.params[1].vt, QVT_VT_TEXT_ARRAY);
    EXPECT_EQ(info.params[2].direction, QVT_PARAM_OUT);
    EXPECT_STREQ(info.params[2].objectType, "IQvtValues");
    EXPECT_EQ(info.params[3].direction, QVT_PARAM_RETVAL);
    EXPECT_EQ(qvt_obj_member_info(client.get(), 44, &info), QVT_E_INVALIDARG);

    Obj value = Obj::create("PLANTLINK.QvtValue");
    ASSERT_EQ(qvt_obj_member_count(value.get(), &count), QVT_S_OK);
    EXPECT_EQ(count, 28);  // 17 ids, 11 of them with a put beside the get
}

TEST(Runtime, VariantsOwnWhatTheyHold) {
    QVT_VARIANT a, b;
    qvt_variant_init(&a);
    qvt_variant_init(&b);
    // The null in the middle checks that a missing text stays null in the copy and does not become
    // an empty string or end the array early.
    const char* texts[] = {"one", nullptr, "三"};
    ASSERT_EQ(qvt_variant_set_array(&a, QVT_VT_TEXT_ARRAY, texts, 3), QVT_S_OK);
    ASSERT_EQ(qvt_variant_copy(&b, &a), QVT_S_OK);
    // Different storage shows a deep copy; with shared storage the two clears below would free the
    // same items twice.
    EXPECT_NE(b.u.array.items, a.u.array.items);
    EXPECT_STREQ(static_cast<char**>(b.u.array.items)[2], "三");
    EXPECT_EQ(static_cast<char**>(b.u.array.items)[1], nullptr);
    // QVT_VT_I4 is a single value and not an array type, so it is refused even with a valid count.
    EXPECT_EQ(qvt_variant_set_array(&a, QVT_VT_I4, nullptr, 1), QVT_E_INVALIDARG);
    EXPECT_EQ(qvt_variant_set_array(&a, QVT_VT_I4_ARRAY, nullptr, -1), QVT_E_INVALIDARG);
    qvt_variant_clear(&a);
    qvt_variant_clear(&b);
    EXPECT_EQ(a.vt, QVT_VT_EMPTY);

    // An object variant holds a reference of its own.
    Obj value = Obj::create("PLANTLINK.QvtValue");
    {
        // Inside this block the object is referred to by value, held and copy. Both variants are
        // destroyed at its end, so the final release must reach zero: a copy that took no
        // reference, or one that was not given back, would upset the count.
        Var held = Var::object(value.get());
        Var copy;
        ASSERT_EQ(qvt_variant_copy(copy.get(), held.get()), QVT_S_OK);
    }
    EXPECT_EQ(value.release(), 0u);
    EXPECT_STREQ(qvt_status_name(QVT_DISP_E_TYPEMISMATCH), "DISP_E_TYPEMISMATCH");
    // An unknown code still gives a printable name instead of null.
    EXPECT_STREQ(qvt_status_name(12345), "UNKNOWN_STATUS");
}

// Returns the whole file as text. A file that cannot be opened gives an empty string, so a search
// in the result then fails.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Registry, WritesEveryClassAndRemovesOnlyItsOwnFile) {
    const platform::testing::TempDir dir("plantlink-registry");
    const std::string path = dir.file("plantlink.classes");
    // With a null library path the library's own file name must still turn up in the text, which
    // is checked further down.
    ASSERT_EQ(qvt_register(path.c_str(), nullptr), QVT_S_OK);
    const std::string text = readFile(path);
    EXPECT_NE(text.find("[class {9257B916-9958-4173-9559-27FF64E8ED70}]\nName=QvtClient\nDescription=QvtClient Class\n"
                        "ProgID=PLANTLINK.QvtClient.1\nVersionIndependentProgID=PLANTLINK.QvtClient\n"),
              std::string::npos);
    EXPECT_NE(text.find("ThreadingModel=Apartment"), std::string::npos);
    EXPECT_NE(text.find("[progid Plantlink.QvtSOE]\nCLSID={9C7F3293-EBB5-4055-993F-FE1D364B89C6}\n"
                        "Description=QvtSOE Class\n"),
              std::string::npos);
    EXPECT_NE(text.find("CurVer=PLANTLINK.QvtServerInfo.1"), std::string::npos);
    EXPECT_NE(text.find("libplantlink.so"), std::string::npos);
    // Written again over itself.
    EXPECT_EQ(qvt_register(path.c_str(), "/opt/plant/libplantlink.so"), QVT_S_OK);
    EXPECT_NE(readFile(path).find("InprocServer=/opt/plant/libplantlink.so"), std::string::npos);

    const std::string other = dir.file("notes.txt");
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the calls below read it.
    std::ofstream(other) << "not a registry\n";
    // A file that exists but is not a registry must be refused by both calls and keep its content.
    EXPECT_EQ(qvt_register(other.c_str(), nullptr), QVT_E_FAIL);
    EXPECT_EQ(qvt_unregister(other.c_str()), QVT_E_FAIL);
    EXPECT_EQ(readFile(other), "not a registry\n");

    EXPECT_EQ(qvt_unregister(path.c_str()), QVT_S_OK);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Removing a file that is already gone is a failure, not a silent success.
    EXPECT_EQ(qvt_unregister(path.c_str()), QVT_E_FAIL);
    // Missing directories are not created.
    EXPECT_EQ(qvt_register(dir.file("missing/dir/file").c_str(), nullptr), QVT_E_FAIL);
}

}  // namespace
