import QtQuick 2.15
import QtQuick.Controls 2.15

// Refers to a type that exists nowhere, so the document cannot be created.
ApplicationWindow {
    visible: true
    width: 200
    height: 200

    NoSuchPanel {
    }
}
