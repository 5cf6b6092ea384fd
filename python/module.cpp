// The `quillane._quillane` extension: the board link, as the panel and
// quillane-cli run it, for Python. Every call that reaches a chip lets go of
// the interpreter lock, so boards on several threads run at once.

#include "board/board_operations.h"
#include "board/default_ee_data.h"
#include "driver/device_selector.h"
#include "eeprom/notice.h"
#include "ftdi/real_backend.h"
#include "python/board.h"
#include "python/board_eeprom.h"
#include "python/board_methods.h"
#include "python/byte_values.h"
#include "python/exceptions.h"
#include "python/routed_backend.h"
#include "python/without_gil.h"
#include "records/record_format.h"
#include "sim/simulated_backend.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <memory>
#include <string>

namespace py = pybind11;

namespace {

// Turns the caller's int or str into a selector by way of its text, so the number 1 and the string
// "1" reach the parser alike. A wrong type raises TypeError, and text the parser rejects raises
// ValueError with the parser's reason. It handles Python objects throughout, so it must run with
// the interpreter lock held.
driver::DeviceSelector SelectorOf(const py::object& device) {
    // Python's bool is a subclass of int, so True would pass the int test and reach the parser as
    // the text "True"; it is ruled out first.
    if (py::isinstance<py::bool_>(device) || !(py::isinstance<py::int_>(device) || py::isinstance<py::str>(device))) {
        throw py::type_error("the device is an index (1) or a selector (\"SERIAL:CH\", \"usb:BUS-PORT:CH\"), not " +
                             std::string(py::str(device.get_type().attr("__name__"))));
    }
    const common::Result<driver::DeviceSelector> selector =
        driver::ParseDeviceSelector(std::string(py::str(device)));
    if (!selector) throw py::value_error(selector.error());
    return *selector;
}

std::unique_ptr<python::Board> OpenReal(const py::object& device) {
    const driver::DeviceSelector selector = SelectorOf(device);
    // The selector is already a plain C++ value here, so the work touches no Python object while
    // the lock is away. An exception from the constructor comes out of WithoutGil once the lock is
    // back, where pybind11 can translate it.
    return python::WithoutGil([&] { return std::make_unique<python::Board>(selector, ftdi::MakeRealBackend()); });
}

// Each call parses its own settings and builds its own backend, so two simulated boards share
// neither. Settings that do not parse raise ValueError before a board is made.
std::unique_ptr<python::Board> Simulate(const std::string& spec) {
    const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings(spec);
    if (!settings) throw py::value_error(settings.error());
    return python::WithoutGil([&] {
        return std::make_unique<python::Board>(driver::AtIndex(board::kBoardDeviceIndex),
                                               std::make_unique<sim::SimulatedBackend>(*settings));
    });
}

// Tells a file from raw data by type: a str or an object with __fspath__ names a saved image to
// load, and anything else goes to ByteValues as the image itself. A bytes object has no
// __fspath__, so it counts as data, although os.fspath would accept it as a path.
eeprom::Image ImageOf(const py::object& image) {
    if (py::isinstance<py::str>(image) || py::hasattr(image, "__fspath__")) {
        return python::LoadEepromFile(std::string(py::str(py::module_::import("os").attr("fspath")(image))));
    }
    return python::ByteValues(image);
}

// Text becomes a str and a number an int: a field holding 5u gives 5. std::get throws if the value
// is neither a string nor an unsigned, so a further alternative in the variant needs a branch
// here. It creates Python objects, so call it with the lock held.
py::object FieldValue(const eeprom::Field& field) {
    if (const auto* text = std::get_if<std::string>(&field.value)) return py::str(*text);
    return py::int_(std::get<unsigned>(field.value));
}

// The board's EEPROM, as `board.eeprom`.
struct Eeprom {
    // Not owned. The keep_alive on Board's `eeprom` property holds the Python Board for as long as
    // the Eeprom made from it lives, so `e = board.eeprom` stays usable after the name `board` is
    // dropped.
    python::Board* board;
};

const char* const kBoardDoc = R"(An open board: its link, the same code the panel and quillane-cli run.

Opened by quillane.open() or quillane.simulate(); use it as a context
manager, or call close(). Each operation sends one command and decodes its
reply; a failure raises quillane.NotResponding (quillane.Timeout when no
acknowledgement came at all) with the panel's message text and number.
One thread at a time works a board; several boards run from several threads
at once.)";

}  // namespace

// Runs on import. The hooks go in before anything callable exists, and Device and Eeprom are
// registered before the Board properties that return them, because pybind11 writes a signature's
// type names when the function is defined.
PYBIND11_MODULE(_quillane, module) {
    module.doc() = "The board link of Quillane: boards behind an FTDI dual-channel chip, from Python.";

    // Every call takes its own backend; the module says where backups went
    // in what its calls return, not on standard error.
    python::InstallRoutedBackend();
    // The guard is allocated and its pointer dropped, so its destructor does not run when this
    // function returns; a local one would be destroyed as the import ends.
    new common::ScopedHook<eeprom::NoticeSink>(eeprom::noticeSinkHook.Install([](std::string_view) {}));

    python::AddExceptions(module);

    // No constructor is bound, so Python code gets these from list_devices() or a board's `device`
    // and cannot build one. Its properties have no setters.
    py::class_<driver::DeviceInfo>(module, "Device", "A device the driver lists: one channel of a chip.")
        .def_readonly("index", &driver::DeviceInfo::index, "its index in the list, from 0")
        .def_readonly("serial", &driver::DeviceInfo::serialNumber)
        .def_property_readonly("channel", [](const driver::DeviceInfo& d) { return std::string(1, d.channel); })
        .def_readonly("port_path", &driver::DeviceInfo::portPath, "the USB port path, as Linux names it: \"1-2.3\"")
        .def_readonly("description", &driver::DeviceInfo::description)
        .def_readonly("chip", &driver::DeviceInfo::chip, "\"FT2232D\", \"FT2232H\", ...")
        .def_readonly("readable", &driver::DeviceInfo::readable, "False: access to its descriptors was denied")
        .def_readonly("simulated", &driver::DeviceInfo::simulated)
        .def_property_readonly("selector", &driver::DeviceName, "how open() and records name it: \"FTEMU001:B\"")
        .def("__repr__", [](const driver::DeviceInfo& d) {
            // The !r conversions quote texts as Python does, so an empty serial number shows as ''
            // and not as a gap.
            return py::str("Device(index={}, serial={!r}, channel={!r}, port_path={!r}, description={!r}, chip={!r})")
                .format(d.index, d.serialNumber, std::string(1, d.channel), d.portPath, d.description, d.chip);
        });

    py::class_<Eeprom>(module, "Eeprom", "The EEPROM of the board's chip; every write backs it up first.")
        .def(
            "read", [](Eeprom& self) {
                // Only the chip read runs without the lock; the bytes object is built after
                // WithoutGil has taken it back. The other methods here keep the same split.
                const eeprom::Image image = python::WithoutGil([&] { return python::ReadEeprom(*self.board); });
                return python::Bytes(image);
            },
            "The image as the chip holds it (128 or 256 bytes).")
        .def(
            "fields",
            [](Eeprom& self, const py::object& image) {
                // With an image given, the chip is not read: the bytes or file are only decoded.
                // ImageOf stays outside WithoutGil because it works on Python objects.
                const eeprom::Image bytes = image.is_none()
                                                ? python::WithoutGil([&] { return python::ReadEeprom(*self.board); })
                                                : ImageOf(image);
                py::dict fields;
                // The dict keeps the order in which EepromFields lists the fields. Should a name
                // come twice, the later value replaces the earlier one.
                for (const eeprom::Field& field : python::EepromFields(bytes)) fields[field.name] = FieldValue(field);
                return fields;
            },
            py::arg("image") = py::none(),
            "The record's fields by their record names (VendorId, SerialNumber, ...), of the chip's image or of "
            "`image` (bytes, or the path of a saved image).")
        .def(
            "diff",
            [](Eeprom& self, const py::object& other) {
                // Converted before the lock is let go, since ImageOf needs it. None becomes an
                // empty optional, which stands for the default record.
                const std::optional<eeprom::Image> image =
                    other.is_none() ? std::nullopt : std::optional<eeprom::Image>(ImageOf(other));
                const std::vector<eeprom::FieldChange> changes =
                    python::WithoutGil([&] { return python::DiffEeprom(*self.board, image); });
                py::list differences;
                for (const eeprom::FieldChange& change : changes) {
                    // A new dict for each change: the list stores references, so one dict reused
                    // would make every entry show the last change. A changed serial number could
                    // read {'field': 'SerialNumber', 'from': 'A1', 'to': 'A2'}.
                    py::dict difference;
                    difference["field"] = change.from.name;
                    difference["from"] = FieldValue(change.from);
                    difference["to"] = FieldValue(change.to);
                    differences.append(difference);
                }
                return differences;
            },
            py::arg("other") = py::none(),
            "The fields in which the chip's image differs from `other` (bytes, or the path of a saved image; "
            "None: the default record write_default would program), as [{'field', 'from', 'to'}]; empty when "
            "they agree.")
        .def(
            "write_default",
            [](Eeprom& self, std::optional<std::string> serial, bool backup) {
                // pybind11 has converted the arguments to C++ values before the body runs, so the
                // work may use them without the lock. The result becomes a Python object only
                // after the lock is back.
                return python::WithoutGil([&] { return python::WriteDefaultEeprom(*self.board, serial, backup); });
            },
            py::kw_only(), py::arg("serial") = py::none(), py::arg("backup") = true,
            "Programs the board's default record, keeping the chip's serial number unless `serial` gives one, "
            "after a backup (unless backup=False), and reads it back. Returns the backup's path, or None.")
        .def(
            "restore",
            [](Eeprom& self, const std::filesystem::path& path, bool backup) {
                // The path caster turns a str or path-like object into the path, so unlike diff()
                // this takes the name of a saved image and not its bytes.
                return python::WithoutGil([&] { return python::RestoreEeprom(*self.board, path, backup); });
            },
            py::arg("path"), py::kw_only(), py::arg("backup") = true,
            "Writes the saved image at `path` back whole, once it fits the chip, after a backup (unless "
            "backup=False), and reads it back. Returns the backup's path, or None.");

    // No constructor is bound, so boards come from open() and simulate(). Both return a
    // unique_ptr, pybind11's default holder, which hands ownership to the Python object.
    py::class_<python::Board> board(module, "Board", kBoardDoc);
    python::AddBoardMethods(board);
    board
        .def_property_readonly(
            "last_reply",
            [](python::Board& self) {
                const std::vector<std::uint8_t> reply = python::WithoutGil([&] { return self.LastReply(); });
                return python::Bytes(reply);
            },
            "The bytes of the last reply, however few; empty after a command without one.")
        .def(
            "record",
            [](python::Board& self, const std::string& operation) {
                // The name must match exactly: "read_temp" is not "read-temp" and raises
                // ValueError with the list of names, before the board is used. The pointer leads
                // into a table that lives as long as the process, so the work below can use it
                // without the lock.
                const records::Operation* found = records::FindOperation(operation);
                if (found == nullptr) {
                    throw py::value_error("no operation is called " + operation + "; the operations are " +
                                          records::OperationNames());
                }
                const records::Record record = python::WithoutGil([&] { return self.Record(*found); });
                // Parsing the JSON line itself, instead of building a dict here, keeps the keys
                // and value types equal to that line's; a key added to JsonLine shows up here with
                // no change.
                return py::module_::import("json").attr("loads")(records::JsonLine(record));
            },
            py::arg("operation"),
            "Runs the operation named as quillane-cli names it (\"read-temp\") and returns its record, the dict "
            "quillane-cli --format=json prints: time, device, operation, ok, value, reply, messages, ms, number, "
            "unit. A failure is in the record (ok False), not raised.")
        .def_property_readonly(
            "eeprom", [](python::Board& self) { return Eeprom{&self}; }, py::keep_alive<0, 1>(),
            "The chip's EEPROM.")
        .def_property_readonly(
            "name",
            [](python::Board& self) {
                return python::WithoutGil([&] { return self.Name(); });
            },
            "The device as records name it: \"FTEMU001:B\".")
        .def_property_readonly(
            "device",
            [](python::Board& self) {
                return python::WithoutGil([&] { return self.Device(); });
            },
            "The Device it was opened on.")
        .def_property_readonly("closed", [](python::Board& self) {
            return python::WithoutGil([&] { return self.Closed(); });
        })
        .def(
            "close",
            [](python::Board& self) {
                python::WithoutGil([&] { self.Close(); });
            },
            "Gives the channel back; later operations raise ValueError.")
        .def("__enter__", [](python::Board& self) -> python::Board& { return self; }, py::return_value_policy::reference)
        .def("__exit__",
             [](python::Board& self, const py::object&, const py::object&, const py::object&) {
                 // Returns None, which Python takes as false, so an exception raised inside the
                 // with block carries on after the board is closed.
                 python::WithoutGil([&] { self.Close(); });
             })
        .def("__repr__", [](python::Board& self) {
            const std::string name = python::WithoutGil([&] { return self.Name(); });
            return "<quillane.Board " + name + ">";
        });

    module.def(
        "list_devices",
        [] {
            // Needs no Board. The routed backend lists nothing on a thread without a routing, so
            // the list comes from ListRealDevices. The vector turns into a Python list after the
            // lock is back.
            return python::WithoutGil([&] { return python::ListRealDevices(); });
        },
        "The devices the driver sees on this machine, one per channel.");
    // The default is stored as a Python int and takes the same way through SelectorOf as a
    // caller's own value.
    module.def("open", &OpenReal, py::arg("device") = board::kBoardDeviceIndex,
               "Opens a board on a real chip: an index of list_devices() (1, the default), \"SERIAL:CH\" or "
               "\"usb:BUS-PORT[.PORT...]:CH\". Raises DeviceError with quillane-cli's line when it does not open.");
    module.def("simulate", &Simulate, py::arg("spec") = "",
               "Opens a board on a simulated board of its own, set up by the settings text quillane-cli "
               "--simulate=SPEC takes (\"temp=0x0230,ack=none\").");
}
