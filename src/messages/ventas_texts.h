#pragma once
// The texts that the sales window (sales/frm_ventas.h) shows, each written once; what it
// tells of a sale's outcome beyond them is in sale_messages.h.

namespace messages {

// The entries of cmbFormapago, in its order; the close of a day lists them first.
inline constexpr const char* kPaymentMethods[] = {"Efectivo", "Tarjeta", "Débito"};

inline constexpr const char* kClientesMissing = "Error al abrir la base de datos de clientes";
inline constexpr const char* kClientesNotRead = "No se pudo leer la lista de clientes.";
inline constexpr const char* kProductosMissing = "Error al abrir la base de datos de productos";
inline constexpr const char* kProductosNotRead = "No se pudo leer la lista de productos.";
inline constexpr const char* kNextInvoiceNotRead = "No se pudo leer el número de la próxima factura.";
inline constexpr const char* kCostNotWorkedOut = "No se pudo calcular el costo.";
inline constexpr const char* kSaleNotRecorded = "No se pudo registrar la venta.";
// A sale that would go without its client or its products' prices.
inline constexpr const char* kListsNotRead =
    "No se pudo registrar la venta: la lista de clientes o la de productos no se pudo leer, y la venta quedaría sin "
    "su cliente. Pulse \"Actualizar\" para leerlas otra vez y haga la venta de nuevo.";
// A sale that failed, and where its files or data now stand.
inline constexpr const char* kSaleFilesRestored =
    "Los archivos de ventas y de productos quedaron como estaban; puede intentarlo de nuevo.";
inline constexpr const char* kSaleDataRestored =
    "Los datos de ventas y de productos quedaron como estaban; puede intentarlo de nuevo.";
inline constexpr const char* kSaleLeftHalfDone =
    "La venta quedó a medias y se deshará por completo antes de la próxima venta o la próxima vez que se abra el "
    "programa.";
inline constexpr const char* kSaleRecordedButLeft = "La venta quedó registrada.";

}  // namespace messages
