-- A database of the schema version 1, as `quelvaro-datos preparar` of that version made it,
-- with the rights it gave, two clients, a product and a sale: pg_dump --inserts --no-owner.

SET statement_timeout = 0;
SET lock_timeout = 0;
SET idle_in_transaction_session_timeout = 0;
SET client_encoding = 'UTF8';
SET standard_conforming_strings = on;
SELECT pg_catalog.set_config('search_path', '', false);
SET check_function_bodies = false;
SET xmloption = content;
SET client_min_messages = warning;
SET row_security = off;

CREATE FUNCTION public.quelvaro_texto(campo bytea) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    AS $$
  SELECT coalesce(string_agg(chr(c.punto), '' ORDER BY i), '')
  FROM generate_series(0, length(campo) - 1) AS i JOIN quelvaro_cp1252 AS c ON c.byte = get_byte(campo, i)
  WHERE c.punto <> 0
$$;

SET default_tablespace = '';

SET default_table_access_method = heap;

CREATE TABLE public.archivos (
    nombre text NOT NULL
);

CREATE TABLE public.clientes (
    id bigint NOT NULL,
    version bigint DEFAULT 1 NOT NULL,
    pos integer NOT NULL,
    codigo bytea NOT NULL,
    nombre bytea NOT NULL,
    apellido bytea NOT NULL,
    animal bytea NOT NULL,
    fecha bytea NOT NULL,
    notas bytea NOT NULL,
    CONSTRAINT clientes_animal_check CHECK ((octet_length(animal) = 25)),
    CONSTRAINT clientes_apellido_check CHECK ((octet_length(apellido) = 25)),
    CONSTRAINT clientes_codigo_check CHECK ((octet_length(codigo) = 10)),
    CONSTRAINT clientes_fecha_check CHECK ((octet_length(fecha) = 10)),
    CONSTRAINT clientes_nombre_check CHECK ((octet_length(nombre) = 20)),
    CONSTRAINT clientes_notas_check CHECK ((octet_length(notas) = 30)),
    CONSTRAINT clientes_pos_check CHECK ((pos >= 1))
);

ALTER TABLE public.clientes ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.clientes_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

CREATE VIEW public.clientes_texto AS
 SELECT clientes.pos,
    rtrim(public.quelvaro_texto(clientes.codigo), ' '::text) AS codigo,
    rtrim(public.quelvaro_texto(clientes.nombre), ' '::text) AS nombre,
    rtrim(public.quelvaro_texto(clientes.apellido), ' '::text) AS apellido,
    rtrim(public.quelvaro_texto(clientes.animal), ' '::text) AS animal,
    rtrim(public.quelvaro_texto(clientes.fecha), ' '::text) AS fecha,
    rtrim(public.quelvaro_texto(clientes.notas), ' '::text) AS notas
   FROM public.clientes;

CREATE TABLE public.detalleventas (
    id bigint NOT NULL,
    version bigint DEFAULT 1 NOT NULL,
    pos integer NOT NULL,
    numfactura bytea NOT NULL,
    producto bytea NOT NULL,
    cantidad bytea NOT NULL,
    CONSTRAINT detalleventas_cantidad_check CHECK ((octet_length(cantidad) = 7)),
    CONSTRAINT detalleventas_numfactura_check CHECK ((octet_length(numfactura) = 10)),
    CONSTRAINT detalleventas_pos_check CHECK ((pos >= 1)),
    CONSTRAINT detalleventas_producto_check CHECK ((octet_length(producto) = 10))
);

ALTER TABLE public.detalleventas ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.detalleventas_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

CREATE VIEW public.detalleventas_texto AS
 SELECT detalleventas.pos,
    rtrim(public.quelvaro_texto(detalleventas.numfactura), ' '::text) AS numfactura,
    rtrim(public.quelvaro_texto(detalleventas.producto), ' '::text) AS producto,
    rtrim(public.quelvaro_texto(detalleventas.cantidad), ' '::text) AS cantidad
   FROM public.detalleventas;

CREATE TABLE public.productos (
    id bigint NOT NULL,
    version bigint DEFAULT 1 NOT NULL,
    pos integer NOT NULL,
    codigo bytea NOT NULL,
    detalle bytea NOT NULL,
    precio bytea NOT NULL,
    stock bytea NOT NULL,
    stockminimo bytea NOT NULL,
    vencimiento bytea NOT NULL,
    codigoproveedor bytea NOT NULL,
    CONSTRAINT productos_codigo_check CHECK ((octet_length(codigo) = 10)),
    CONSTRAINT productos_codigoproveedor_check CHECK ((octet_length(codigoproveedor) = 10)),
    CONSTRAINT productos_detalle_check CHECK ((octet_length(detalle) = 25)),
    CONSTRAINT productos_pos_check CHECK ((pos >= 1)),
    CONSTRAINT productos_precio_check CHECK ((octet_length(precio) = 10)),
    CONSTRAINT productos_stock_check CHECK ((octet_length(stock) = 10)),
    CONSTRAINT productos_stockminimo_check CHECK ((octet_length(stockminimo) = 5)),
    CONSTRAINT productos_vencimiento_check CHECK ((octet_length(vencimiento) = 10))
);

ALTER TABLE public.productos ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.productos_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

CREATE VIEW public.productos_texto AS
 SELECT productos.pos,
    rtrim(public.quelvaro_texto(productos.codigo), ' '::text) AS codigo,
    rtrim(public.quelvaro_texto(productos.detalle), ' '::text) AS detalle,
    rtrim(public.quelvaro_texto(productos.precio), ' '::text) AS precio,
    rtrim(public.quelvaro_texto(productos.stock), ' '::text) AS stock,
    rtrim(public.quelvaro_texto(productos.stockminimo), ' '::text) AS stockminimo,
    rtrim(public.quelvaro_texto(productos.vencimiento), ' '::text) AS vencimiento,
    rtrim(public.quelvaro_texto(productos.codigoproveedor), ' '::text) AS codigoproveedor
   FROM public.productos;

CREATE TABLE public.proveedores (
    id bigint NOT NULL,
    version bigint DEFAULT 1 NOT NULL,
    pos integer NOT NULL,
    codigo bytea NOT NULL,
    telefono bytea NOT NULL,
    apellidocompania bytea NOT NULL,
    producto bytea NOT NULL,
    CONSTRAINT proveedores_apellidocompania_check CHECK ((octet_length(apellidocompania) = 25)),
    CONSTRAINT proveedores_codigo_check CHECK ((octet_length(codigo) = 10)),
    CONSTRAINT proveedores_pos_check CHECK ((pos >= 1)),
    CONSTRAINT proveedores_producto_check CHECK ((octet_length(producto) = 20)),
    CONSTRAINT proveedores_telefono_check CHECK ((octet_length(telefono) = 10))
);

ALTER TABLE public.proveedores ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.proveedores_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

CREATE VIEW public.proveedores_texto AS
 SELECT proveedores.pos,
    rtrim(public.quelvaro_texto(proveedores.codigo), ' '::text) AS codigo,
    rtrim(public.quelvaro_texto(proveedores.telefono), ' '::text) AS telefono,
    rtrim(public.quelvaro_texto(proveedores.apellidocompania), ' '::text) AS apellidocompania,
    rtrim(public.quelvaro_texto(proveedores.producto), ' '::text) AS producto
   FROM public.proveedores;

CREATE TABLE public.quelvaro_cp1252 (
    byte integer NOT NULL,
    punto integer NOT NULL
);

CREATE TABLE public.quelvaro_esquema (
    version integer NOT NULL
);

CREATE TABLE public.ventas (
    id bigint NOT NULL,
    version bigint DEFAULT 1 NOT NULL,
    pos integer NOT NULL,
    numfactura bytea NOT NULL,
    fecha bytea NOT NULL,
    codigocliente bytea NOT NULL,
    formapago bytea NOT NULL,
    total bytea NOT NULL,
    puesto_venta uuid,
    CONSTRAINT ventas_codigocliente_check CHECK ((octet_length(codigocliente) = 10)),
    CONSTRAINT ventas_fecha_check CHECK ((octet_length(fecha) = 10)),
    CONSTRAINT ventas_formapago_check CHECK ((octet_length(formapago) = 10)),
    CONSTRAINT ventas_numfactura_check CHECK ((octet_length(numfactura) = 10)),
    CONSTRAINT ventas_pos_check CHECK ((pos >= 1)),
    CONSTRAINT ventas_total_check CHECK ((octet_length(total) = 10))
);

ALTER TABLE public.ventas ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.ventas_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

CREATE VIEW public.ventas_texto AS
 SELECT ventas.pos,
    rtrim(public.quelvaro_texto(ventas.numfactura), ' '::text) AS numfactura,
    rtrim(public.quelvaro_texto(ventas.fecha), ' '::text) AS fecha,
    rtrim(public.quelvaro_texto(ventas.codigocliente), ' '::text) AS codigocliente,
    rtrim(public.quelvaro_texto(ventas.formapago), ' '::text) AS formapago,
    rtrim(public.quelvaro_texto(ventas.total), ' '::text) AS total
   FROM public.ventas;

INSERT INTO public.archivos VALUES
	('clientes.dat'),
	('productos.dat'),
	('ventas.dat'),
	('detalleventas.dat');

INSERT INTO public.clientes OVERRIDING SYSTEM VALUE VALUES
	(1, 1, 1, '\x37202020202020202020', '\x416e612020202020202020202020202020202020', '\x50e972657a2020202020202020202020202020202020202020', '\x4761746f202020202020202020202020202020202020202020', '\x30312f30322f32303236', '\x202020202020202020202020202020202020202020202020202020202020'),
	(2, 1, 2, '\x39202020202020202020', '\x4c75697320202020202020202020202020202020', '\x47f36d657a2020202020202020202020202020202020202020', '\x506572726f2020202020202020202020202020202020202020', '\x30332f30342f32303236', '\x202020202020202020202020202020202020202020202020202020202020');

INSERT INTO public.detalleventas OVERRIDING SYSTEM VALUE VALUES
	(1, 1, 1, '\x31202020202020202020', '\x566163756e6120202020', '\x31202020202020');

INSERT INTO public.productos OVERRIDING SYSTEM VALUE VALUES
	(1, 1, 1, '\x50312020202020202020', '\x566163756e6120202020202020202020202020202020202020', '\x31322e35202020202020', '\x39202020202020202020', '\x3220202020', '\x20202020202020202020', '\x20202020202020202020');

INSERT INTO public.quelvaro_cp1252 VALUES
	(0, 0),
	(1, 1),
	(2, 2),
	(3, 3),
	(4, 4),
	(5, 5),
	(6, 6),
	(7, 7),
	(8, 8),
	(9, 9),
	(10, 10),
	(11, 11),
	(12, 12),
	(13, 13),
	(14, 14),
	(15, 15),
	(16, 16),
	(17, 17),
	(18, 18),
	(19, 19),
	(20, 20),
	(21, 21),
	(22, 22),
	(23, 23),
	(24, 24),
	(25, 25),
	(26, 26),
	(27, 27),
	(28, 28),
	(29, 29),
	(30, 30),
	(31, 31),
	(32, 32),
	(33, 33),
	(34, 34),
	(35, 35),
	(36, 36),
	(37, 37),
	(38, 38),
	(39, 39),
	(40, 40),
	(41, 41),
	(42, 42),
	(43, 43),
	(44, 44),
	(45, 45),
	(46, 46),
	(47, 47),
	(48, 48),
	(49, 49),
	(50, 50),
	(51, 51),
	(52, 52),
	(53, 53),
	(54, 54),
	(55, 55),
	(56, 56),
	(57, 57),
	(58, 58),
	(59, 59),
	(60, 60),
	(61, 61),
	(62, 62),
	(63, 63),
	(64, 64),
	(65, 65),
	(66, 66),
	(67, 67),
	(68, 68),
	(69, 69),
	(70, 70),
	(71, 71),
	(72, 72),
	(73, 73),
	(74, 74),
	(75, 75),
	(76, 76),
	(77, 77),
	(78, 78),
	(79, 79),
	(80, 80),
	(81, 81),
	(82, 82),
	(83, 83),
	(84, 84),
	(85, 85),
	(86, 86),
	(87, 87),
	(88, 88),
	(89, 89),
	(90, 90),
	(91, 91),
	(92, 92),
	(93, 93),
	(94, 94),
	(95, 95),
	(96, 96),
	(97, 97),
	(98, 98),
	(99, 99),
	(100, 100),
	(101, 101),
	(102, 102),
	(103, 103),
	(104, 104),
	(105, 105),
	(106, 106),
	(107, 107),
	(108, 108),
	(109, 109),
	(110, 110),
	(111, 111),
	(112, 112),
	(113, 113),
	(114, 114),
	(115, 115),
	(116, 116),
	(117, 117),
	(118, 118),
	(119, 119),
	(120, 120),
	(121, 121),
	(122, 122),
	(123, 123),
	(124, 124),
	(125, 125),
	(126, 126),
	(127, 127),
	(128, 8364),
	(129, 129),
	(130, 8218),
	(131, 402),
	(132, 8222),
	(133, 8230),
	(134, 8224),
	(135, 8225),
	(136, 710),
	(137, 8240),
	(138, 352),
	(139, 8249),
	(140, 338),
	(141, 141),
	(142, 381),
	(143, 143),
	(144, 144),
	(145, 8216),
	(146, 8217),
	(147, 8220),
	(148, 8221),
	(149, 8226),
	(150, 8211),
	(151, 8212),
	(152, 732),
	(153, 8482),
	(154, 353),
	(155, 8250),
	(156, 339),
	(157, 157),
	(158, 382),
	(159, 376),
	(160, 160),
	(161, 161),
	(162, 162),
	(163, 163),
	(164, 164),
	(165, 165),
	(166, 166),
	(167, 167),
	(168, 168),
	(169, 169),
	(170, 170),
	(171, 171),
	(172, 172),
	(173, 173),
	(174, 174),
	(175, 175),
	(176, 176),
	(177, 177),
	(178, 178),
	(179, 179),
	(180, 180),
	(181, 181),
	(182, 182),
	(183, 183),
	(184, 184),
	(185, 185),
	(186, 186),
	(187, 187),
	(188, 188),
	(189, 189),
	(190, 190),
	(191, 191),
	(192, 192),
	(193, 193),
	(194, 194),
	(195, 195),
	(196, 196),
	(197, 197),
	(198, 198),
	(199, 199),
	(200, 200),
	(201, 201),
	(202, 202),
	(203, 203),
	(204, 204),
	(205, 205),
	(206, 206),
	(207, 207),
	(208, 208),
	(209, 209),
	(210, 210),
	(211, 211),
	(212, 212),
	(213, 213),
	(214, 214),
	(215, 215),
	(216, 216),
	(217, 217),
	(218, 218),
	(219, 219),
	(220, 220),
	(221, 221),
	(222, 222),
	(223, 223),
	(224, 224),
	(225, 225),
	(226, 226),
	(227, 227),
	(228, 228),
	(229, 229),
	(230, 230),
	(231, 231),
	(232, 232),
	(233, 233),
	(234, 234),
	(235, 235),
	(236, 236),
	(237, 237),
	(238, 238),
	(239, 239),
	(240, 240),
	(241, 241),
	(242, 242),
	(243, 243),
	(244, 244),
	(245, 245),
	(246, 246),
	(247, 247),
	(248, 248),
	(249, 249),
	(250, 250),
	(251, 251),
	(252, 252),
	(253, 253),
	(254, 254),
	(255, 255);

INSERT INTO public.quelvaro_esquema VALUES
	(1);

INSERT INTO public.ventas OVERRIDING SYSTEM VALUE VALUES
	(1, 1, 1, '\x31202020202020202020', '\x30352f30362f32303236', '\x37202020202020202020', '\x456665637469766f2020', '\x31322e35202020202020', NULL);

SELECT pg_catalog.setval('public.clientes_id_seq', 2, true);

SELECT pg_catalog.setval('public.detalleventas_id_seq', 1, true);

SELECT pg_catalog.setval('public.productos_id_seq', 1, true);

SELECT pg_catalog.setval('public.proveedores_id_seq', 1, false);

SELECT pg_catalog.setval('public.ventas_id_seq', 1, true);

ALTER TABLE ONLY public.archivos
    ADD CONSTRAINT archivos_pkey PRIMARY KEY (nombre);

ALTER TABLE ONLY public.clientes
    ADD CONSTRAINT clientes_pkey PRIMARY KEY (id);

ALTER TABLE ONLY public.clientes
    ADD CONSTRAINT clientes_pos UNIQUE (pos) DEFERRABLE INITIALLY DEFERRED;

ALTER TABLE ONLY public.detalleventas
    ADD CONSTRAINT detalleventas_pkey PRIMARY KEY (id);

ALTER TABLE ONLY public.detalleventas
    ADD CONSTRAINT detalleventas_pos UNIQUE (pos) DEFERRABLE INITIALLY DEFERRED;

ALTER TABLE ONLY public.productos
    ADD CONSTRAINT productos_pkey PRIMARY KEY (id);

ALTER TABLE ONLY public.productos
    ADD CONSTRAINT productos_pos UNIQUE (pos) DEFERRABLE INITIALLY DEFERRED;

ALTER TABLE ONLY public.proveedores
    ADD CONSTRAINT proveedores_pkey PRIMARY KEY (id);

ALTER TABLE ONLY public.proveedores
    ADD CONSTRAINT proveedores_pos UNIQUE (pos) DEFERRABLE INITIALLY DEFERRED;

ALTER TABLE ONLY public.quelvaro_cp1252
    ADD CONSTRAINT quelvaro_cp1252_pkey PRIMARY KEY (byte);

ALTER TABLE ONLY public.ventas
    ADD CONSTRAINT ventas_pkey PRIMARY KEY (id);

ALTER TABLE ONLY public.ventas
    ADD CONSTRAINT ventas_pos UNIQUE (pos) DEFERRABLE INITIALLY DEFERRED;

ALTER TABLE ONLY public.ventas
    ADD CONSTRAINT ventas_puesto_venta_key UNIQUE (puesto_venta);

GRANT SELECT,INSERT,DELETE,UPDATE ON TABLE public.archivos TO quelvaro_puesto;

GRANT SELECT,INSERT,DELETE,UPDATE ON TABLE public.clientes TO quelvaro_puesto;

GRANT SELECT ON TABLE public.clientes_texto TO quelvaro_informes;

GRANT SELECT,INSERT,DELETE,UPDATE ON TABLE public.detalleventas TO quelvaro_puesto;

GRANT SELECT ON TABLE public.detalleventas_texto TO quelvaro_informes;

GRANT SELECT,INSERT,DELETE,UPDATE ON TABLE public.productos TO quelvaro_puesto;

GRANT SELECT ON TABLE public.productos_texto TO quelvaro_informes;

GRANT SELECT,INSERT,DELETE,UPDATE ON TABLE public.proveedores TO quelvaro_puesto;

GRANT SELECT ON TABLE public.proveedores_texto TO quelvaro_informes;

GRANT SELECT ON TABLE public.quelvaro_cp1252 TO quelvaro_puesto;
GRANT SELECT ON TABLE public.quelvaro_cp1252 TO quelvaro_informes;

GRANT SELECT ON TABLE public.quelvaro_esquema TO quelvaro_puesto;

GRANT SELECT,INSERT,DELETE,UPDATE ON TABLE public.ventas TO quelvaro_puesto;

GRANT SELECT ON TABLE public.ventas_texto TO quelvaro_informes;

